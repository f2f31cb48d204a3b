#include "doorio/utf8_filter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/cp437.h"

namespace gabblebox::doorio {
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
      platform::AppendUtf8(utf8, b < 0x80 ? static_cast<char32_t>(b) : platform::Cp437ToUnicode(static_cast<std::uint8_t>(b)));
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

namespace {

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte that
// starts none (ASCII, a continuation byte, C0, C1 and F5-FF, which only
// overlong or out-of-range forms would use).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `b` continues a sequence begun with `lead` whose next byte is at
// position `at` (1 for the one after the lead). The second byte's range
// keeps out overlong forms, surrogates and code points past U+10FFFF.
bool Continues(unsigned char lead, std::size_t at, unsigned char b) {
  unsigned char low = 0x80, high = 0xBF;
  if (at == 1) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  return b >= low && b <= high;
}

}  // namespace

void Utf8Decoder::Decode(std::string_view utf8, std::string& pc_bytes) {
  for (const char byte : utf8) {
    const auto b = static_cast<unsigned char>(byte);
    if (!held_.empty()) {
      if (Continues(static_cast<unsigned char>(held_[0]), held_.size(), b)) {
        held_ += byte;
        if (held_.size() < length_) continue;
        char32_t c = static_cast<unsigned char>(held_[0]) & (0x7F >> length_);
        for (std::size_t i = 1; i < held_.size(); ++i) c = (c << 6) | (static_cast<unsigned char>(held_[i]) & 0x3F);
        held_.clear();
        // A character the PC set lacks is dropped.
        if (const auto pc = platform::UnicodeToCp437(c)) pc_bytes += static_cast<char>(*pc);
        continue;
      }
      // The sequence broke off: its bytes were PC characters after all.
      pc_bytes += held_;
      held_.clear();
    }
    length_ = SequenceLength(b);
    if (length_ == 0) {
      pc_bytes += byte;  // ASCII, or a PC character that is no UTF-8
    } else {
      held_ = byte;
    }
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
