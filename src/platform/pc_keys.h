#pragma once
// The PC keyboard's keys as every screen takes them. A key is a short string:
// an ordinary key is its one byte of the PC character set, an extended key (a
// function or cursor key, Alt and a letter) is the byte 0 followed by the
// key's BIOS scan code. The code uses the names below; the two bytes are
// made only by the decoders of what a terminal or a caller sends, and read
// only where keys cross the attach socket.

#include <string>
#include <string_view>

namespace gabblebox::platform {

// BIOS scan codes: the byte after the 0 of an extended key.
namespace scan {
inline constexpr int kCtrlAt = 3;     // Ctrl-@, which as a bare 0 would begin an extended key
inline constexpr int kShiftTab = 15;
inline constexpr int kAltQ = 16;      // Alt and the top letter row, Q W E R T Y U I O P in order
inline constexpr int kAltA = 30;      // Alt and the middle row, A S D F G H J K L
inline constexpr int kAltZ = 44;      // Alt and the bottom row, Z X C V B N M
inline constexpr int kAltX = 45;
inline constexpr int kAltN = 49;
inline constexpr int kF1 = 59;        // F1 to F10 in order
inline constexpr int kF3 = 61;
inline constexpr int kF4 = 62;
inline constexpr int kF5 = 63;
inline constexpr int kF7 = 65;
inline constexpr int kF8 = 66;
inline constexpr int kF10 = 68;
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPageUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kCentre = 76;    // the keypad's 5
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPageDown = 81;
inline constexpr int kInsert = 82;
inline constexpr int kDelete = 83;
inline constexpr int kAlt1 = 120;     // Alt and the digits, 1 to 9 then 0
inline constexpr int kF11 = 133;
inline constexpr int kF12 = 134;
}  // namespace scan

// The extended key of a scan code.
inline std::string ExtendedKey(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

// The key is an extended one (it begins with the 0).
inline bool IsExtendedKey(std::string_view key) { return !key.empty() && key[0] == '\0'; }

// The scan code of an extended key; -1 for any other key.
inline int ScanCodeOf(std::string_view key) {
  return key.size() == 2 && key[0] == '\0' ? static_cast<unsigned char>(key[1]) : -1;
}

// The keys the screens take by name.
namespace keys {
inline constexpr char kEnter = '\r';
inline constexpr char kBackspace = '\b';
inline constexpr char kEscape = '\x1b';
inline const std::string kF3 = ExtendedKey(scan::kF3);
inline const std::string kF4 = ExtendedKey(scan::kF4);
inline const std::string kF5 = ExtendedKey(scan::kF5);
inline const std::string kF7 = ExtendedKey(scan::kF7);
inline const std::string kF8 = ExtendedKey(scan::kF8);
inline const std::string kF10 = ExtendedKey(scan::kF10);
inline const std::string kAltX = ExtendedKey(scan::kAltX);
inline const std::string kAltN = ExtendedKey(scan::kAltN);
inline const std::string kUpArrow = ExtendedKey(scan::kUp);
inline const std::string kDownArrow = ExtendedKey(scan::kDown);
inline const std::string kLeftArrow = ExtendedKey(scan::kLeft);
inline const std::string kRightArrow = ExtendedKey(scan::kRight);
inline const std::string kHome = ExtendedKey(scan::kHome);
inline const std::string kEnd = ExtendedKey(scan::kEnd);
inline const std::string kPageUp = ExtendedKey(scan::kPageUp);
inline const std::string kPageDown = ExtendedKey(scan::kPageDown);
inline const std::string kCentre = ExtendedKey(scan::kCentre);
inline const std::string kInsert = ExtendedKey(scan::kInsert);
inline const std::string kDelete = ExtendedKey(scan::kDelete);
inline const std::string kShiftTab = ExtendedKey(scan::kShiftTab);
}  // namespace keys

}  // namespace gabblebox::platform
