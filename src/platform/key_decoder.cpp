#include "platform/key_decoder.h"

#include <curses.h>

#include <cctype>

#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace gabblebox::platform {
namespace {

constexpr char32_t kEsc = 27;

using namespace keys;

std::string FunctionKey(int n) {
  if (n >= 1 && n <= 10) return ExtendedKey(scan::kF1 + n - 1);
  if (n == 11) return ExtendedKey(scan::kF11);
  if (n == 12) return ExtendedKey(scan::kF12);
  return {};
}

// Alt plus a letter or digit: the scan code of that key.
std::string AltKey(char32_t c) {
  static constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kFirstScan[] = {scan::kAltQ, scan::kAltA, scan::kAltZ};
  if (c < 0x80 && std::isalpha(static_cast<int>(c))) {
    const char lower = static_cast<char>(std::tolower(static_cast<int>(c)));
    for (int r = 0; r < 3; ++r) {
      const std::string_view row = kRows[r];
      if (const auto at = row.find(lower); at != std::string_view::npos) {
        return ExtendedKey(kFirstScan[r] + static_cast<int>(at));
      }
    }
  }
  if (c >= '1' && c <= '9') return ExtendedKey(scan::kAlt1 + static_cast<int>(c - '1'));
  if (c == '0') return ExtendedKey(scan::kAlt1 + 9);
  return {};
}

// ESC [ <params> <final>, as xterm, the Linux console and vt220s send them.
std::string CsiKey(const std::u32string& params, char32_t final) {
  int first = 0;
  for (char32_t p : params) {
    if (p == ';') break;
    // Past 999 no key matches; the cap keeps a long parameter from overflowing.
    if (p >= '0' && p <= '9' && first < 1000) first = first * 10 + static_cast<int>(p - '0');
  }
  switch (final) {
    case 'A': return kUpArrow;
    case 'B': return kDownArrow;
    case 'C': return kRightArrow;
    case 'D': return kLeftArrow;
    case 'E': return kCentre;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'Z': return kShiftTab;
    case 'P': return FunctionKey(1);
    case 'Q': return FunctionKey(2);
    case 'R': return FunctionKey(3);
    case 'S': return FunctionKey(4);
    case '~': break;
    default: return {};
  }
  switch (first) {
    case 1: case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4: case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11: case 12: case 13: case 14: case 15: return FunctionKey(first - 10);
    case 17: case 18: case 19: case 20: case 21: return FunctionKey(first - 11);
    case 23: case 24: return FunctionKey(first - 12);
    default: return {};
  }
}

// ESC O <letter>: the application-mode cursor and function keys.
std::string Ss3Key(char32_t c) {
  if (c == 'M') return "\r";
  return CsiKey(U"", c);
}

}  // namespace

std::string PcKeyForCursesCode(int code) {
  for (int n = 1; n <= 12; ++n) {
    if (code == KEY_F(n)) return FunctionKey(n);
  }
  switch (code) {
    case KEY_UP: return kUpArrow;
    case KEY_DOWN: return kDownArrow;
    case KEY_LEFT: return kLeftArrow;
    case KEY_RIGHT: return kRightArrow;
    case KEY_HOME: case KEY_A1: return kHome;
    case KEY_END: case KEY_C1: return kEnd;
    case KEY_PPAGE: case KEY_A3: return kPageUp;
    case KEY_NPAGE: case KEY_C3: return kPageDown;
    case KEY_B2: return kCentre;
    case KEY_IC: return kInsert;
    case KEY_DC: return kDelete;
    case KEY_BTAB: return kShiftTab;
    case KEY_BACKSPACE: return "\b";
    case KEY_ENTER: return "\r";
    default: return {};
  }
}

std::string KeyDecoder::Character(char32_t c, std::chrono::milliseconds elapsed) {
  std::string keys;
  if (Pending() && elapsed >= escape_delay_) keys = GiveUp();
  keys += Pending() ? Continue(c) : Plain(c);
  return keys;
}

std::string KeyDecoder::KeyCode(int code, std::chrono::milliseconds /*elapsed*/) {
  // A decoded key ends whatever was open: ESC before it was a key of its own.
  std::string keys = GiveUp();
  return keys += PcKeyForCursesCode(code);
}

std::string KeyDecoder::Idle(std::chrono::milliseconds elapsed) {
  if (Pending() && elapsed >= escape_delay_) return GiveUp();
  return {};
}

std::string KeyDecoder::Plain(char32_t c) {
  switch (c) {
    case kEsc:
      pending_.assign(1, kEsc);
      return {};
    case 0:
      return ExtendedKey(scan::kCtrlAt);  // a bare 0 would start an extended key
    case 127:
      return "\b";  // the Backspace key of most terminals
    default:
      break;
  }
  if (const auto byte = UnicodeToCp437(c)) return std::string(1, static_cast<char>(*byte));
  return {};  // no such character on the PC
}

std::string KeyDecoder::Continue(char32_t c) {
  if (pending_.size() == 1) {
    if (c == '[' || c == 'O') {
      pending_ += c;
      return {};
    }
    pending_.clear();
    if (c == kEsc) {  // two Escapes: the first one is a key
      pending_.assign(1, kEsc);
      return "\x1b";
    }
    if (std::string alt = AltKey(c); !alt.empty()) return alt;
    std::string keys(1, '\x1b');  // no Alt form: Escape, then the key itself
    return keys += Plain(c);
  }
  const char32_t introducer = pending_[1];
  if (introducer == 'O') {
    pending_.clear();
    return Ss3Key(c);
  }
  // ESC [ ... : parameters run until a final byte (40h-7Eh). The Linux
  // console sends F1-F5 as ESC [ [ A ... ESC [ [ E.
  if (pending_ == U"\x1b[[") {
    pending_.clear();
    return c >= 'A' && c <= 'E' ? FunctionKey(static_cast<int>(c - 'A') + 1) : std::string{};
  }
  if (pending_ == U"\x1b[" && c == '[') {
    pending_ += c;
    return {};
  }
  if ((c >= '0' && c <= '9') || c == ';') {
    if (pending_.size() < 16) {
      pending_ += c;
      return {};
    }
    pending_.clear();  // runaway sequence: drop it
    return {};
  }
  const std::u32string params = pending_.substr(2);
  pending_.clear();
  if (c >= 0x40 && c <= 0x7E) return CsiKey(params, c);
  return {};
}

std::string KeyDecoder::GiveUp() {
  if (!Pending()) return {};
  // What was open is taken as typed: Escape, then the rest as plain keys.
  const std::u32string rest = pending_.substr(1);
  pending_.clear();
  std::string keys = "\x1b";
  for (char32_t c : rest) keys += Plain(c);
  return keys;
}

}  // namespace gabblebox::platform
