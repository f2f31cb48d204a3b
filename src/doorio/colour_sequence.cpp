#include "doorio/colour_sequence.h"

#include <array>
#include <charconv>

namespace gabblebox::doorio {
namespace {

constexpr std::array<int, 8> kAnsiColour = {30, 34, 32, 36, 31, 35, 33, 37};

int AnsiCode(int colour) { return colour >= 0 && colour <= 7 ? kAnsiColour[colour] : colour; }

void AppendNumber(std::string& out, int value) {
  char digits[16];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

std::string AnsiColourSequence(int foreground, int background) {
  int bold = 0;
  if (foreground > 7) {
    bold = 1;
    foreground -= 8;
  }
  std::string sequence = "\x1b[";
  AppendNumber(sequence, bold);
  sequence += ';';
  AppendNumber(sequence, AnsiCode(foreground));
  sequence += ';';
  AppendNumber(sequence, AnsiCode(background) + 10);
  sequence += 'm';
  return sequence;
}

std::string ColourSequence(Door& door, int foreground, int background) {
  if (foreground == kKeepColour) return {};
  door.screen.SetColour(door.Window(), foreground, background);
  door.session.current_foreground = static_cast<float>(foreground);
  door.session.current_background = static_cast<float>(background);
  if (door.caller.graphics == 0) return {};
  return AnsiColourSequence(foreground, background);
}

}  // namespace gabblebox::doorio
