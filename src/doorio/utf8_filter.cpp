#include "doorio/utf8_filter.h"

#include "platform/cp437.h"

namespace gabblebox::doorio {
namespace {

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string Cp437ToUtf8(std::string_view pc_bytes) {
  std::string out;
  out.reserve(pc_bytes.size() * 2);
  for (const char byte : pc_bytes) {
    const auto b = static_cast<unsigned char>(byte);
    if (b == '\f') {
      out += "\x1b[H\x1b[2J";  // home and clear: a form feed only moves down there
    } else if (b < 0x80) {
      out += static_cast<char>(b);  // ASCII, control bytes and ANSI sequences as they are
    } else {
      AppendUtf8(platform::Cp437ToUnicode(b), out);
    }
  }
  return out;
}

void Utf8Decoder::Decode(std::string_view utf8, std::string& pc_bytes) {
  for (const char byte : utf8) {
    const auto b = static_cast<unsigned char>(byte);
    if (missing_ > 0 && (b & 0xC0) == 0x80) {
      partial_ = (partial_ << 6) | (b & 0x3F);
      if (--missing_ == 0) {
        if (const auto pc = platform::UnicodeToCp437(partial_)) pc_bytes += static_cast<char>(*pc);
      }
      continue;
    }
    missing_ = 0;  // a lead byte where a continuation was due: the broken character is dropped
    if (b < 0x80) {
      pc_bytes += static_cast<char>(b);
    } else if ((b & 0xE0) == 0xC0) {
      partial_ = b & 0x1F;
      missing_ = 1;
    } else if ((b & 0xF0) == 0xE0) {
      partial_ = b & 0x0F;
      missing_ = 2;
    } else if ((b & 0xF8) == 0xF0) {
      partial_ = b & 0x07;
      missing_ = 3;
    }
    // Stray continuation bytes and bytes no UTF-8 uses are dropped.
  }
}

std::string Utf8Filter::Outgoing(std::string_view bytes) {
  const std::string utf8 = Cp437ToUtf8(bytes);
  return wire_ != nullptr ? wire_->Outgoing(utf8) : utf8;
}

void Utf8Filter::Incoming(std::string_view wire, std::string& keys, std::string& to_peer) {
  if (wire_ == nullptr) {
    decoder_.Decode(wire, keys);
    return;
  }
  std::string utf8;
  wire_->Incoming(wire, utf8, to_peer);
  decoder_.Decode(utf8, keys);
}

}  // namespace gabblebox::doorio
