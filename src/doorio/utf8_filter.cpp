#include "doorio/utf8_filter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

namespace {

// Every PC character's UTF-8 bytes, worked out once.
struct Utf8Table {
  struct Entry {
    char bytes[3];
    std::uint8_t length;
  };
  Entry entries[256];
  Utf8Table() {
    for (int b = 0; b < 256; ++b) {
      std::string utf8;
      AppendUtf8(b < 0x80 ? static_cast<char32_t>(b) : platform::Cp437ToUnicode(static_cast<std::uint8_t>(b)), utf8);
      Entry& e = entries[b];
      e.length = static_cast<std::uint8_t>(utf8.size());
      for (std::size_t i = 0; i < utf8.size(); ++i) e.bytes[i] = utf8[i];
    }
  }
};

const Utf8Table& Table() {
  static const Utf8Table table;
  return table;
}

}  // namespace

std::string Cp437ToUtf8(std::string_view pc_bytes) {
  std::string out;
  AppendCp437AsUtf8(pc_bytes, out);
  return out;
}

void AppendCp437AsUtf8(std::string_view pc_bytes, std::string& out) {
  const Utf8Table& table = Table();
  static constexpr std::string_view kClear = "\x1b[H\x1b[2J";  // home and clear: a form feed only moves down there
  const std::size_t form_feeds = static_cast<std::size_t>(std::count(pc_bytes.begin(), pc_bytes.end(), '\f'));
  const std::size_t old = out.size();
  out.resize(old + pc_bytes.size() * 3 + form_feeds * kClear.size());
  char* w = out.data() + old;
  const char* p = pc_bytes.data();
  const std::size_t n = pc_bytes.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Eight bytes of plain ASCII at a time (no byte of 80h or more, no FF).
    while (i + 8 <= n) {
      std::uint64_t v;
      std::memcpy(&v, p + i, 8);
      constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
      const std::uint64_t ff = v ^ (kOnes * '\f');
      if ((v & kHigh) != 0 || ((ff - kOnes) & ~ff & kHigh) != 0) break;
      std::memcpy(w, p + i, 8);
      w += 8;
      i += 8;
    }
    if (i >= n) break;
    const char c = p[i];
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80 && b != '\f') {
      *w++ = c;  // ASCII, control bytes and ANSI sequences as they are
    } else if (b == '\f') {
      std::memcpy(w, kClear.data(), kClear.size());
      w += kClear.size();
    } else {
      const Utf8Table::Entry& e = table.entries[b];
      std::memcpy(w, e.bytes, 3);
      w += e.length;
    }
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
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

void Utf8Filter::Outgoing(std::string_view bytes, std::string& wire) {
  // UTF-8 never holds a 254 or 255 byte, so a telnet layer below would have
  // nothing to escape: the bytes go straight onto the wire.
  AppendCp437AsUtf8(bytes, wire);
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
