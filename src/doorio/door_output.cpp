#include "doorio/door_output.h"

#include <cmath>

#include "doorio/at_interpreter.h"
#include "doorio/colour_sequence.h"
#include "doorio/door_line.h"
#include "doorio/status_line.h"
#include "doorio/time_left.h"

namespace gabblebox::doorio {
namespace {

constexpr int kAnsiGraphics = 1;
constexpr int kCallerRows = 23;
constexpr int kCallerColumns = 80;
constexpr float kBoardFlagOn = -1;

void TimeCheck(Door& door) {
  DoorSession& s = door.session;
  if (s.time_check_suppression == "N") {
    s.time_check_suppression = "Y";
    return;
  }
  door.caller.minutes_left = DoorTimeLeft(door.caller, door.clock.Now());
  if (door.hooks.time_warnings) door.hooks.time_warnings(door, door.caller.minutes_left);
}

}  // namespace

std::string CentreText(Door& door, int window, std::string_view text) {
  int& column = door.session.centring_column;
  if (column == 0) return std::string(text);
  platform::ScreenPosition cursor;
  door.screen.ReadCursor(window, cursor);
  const int blanks = std::max(0, column - cursor.column);
  column = 0;
  std::string padded(static_cast<std::size_t>(blanks), ' ');
  padded += text;
  return padded;
}

void DoorWrite(Door& door, std::string_view text, bool bell, int line_ends, int colour) {
  DoorSendRaw(door, ColourSequence(door, colour, static_cast<int>(door.session.current_background)));
  const std::string centred = CentreText(door, platform::kMainWindow, text);
  TimeCheck(door);
  InterpretAt(door, centred);
  if (bell) DoorBell(door);
  if (line_ends > 0) DoorNewLines(door, line_ends);
}

void DoorWriteTyped(Door& door, std::string_view text, int colour) {
  DoorWrite(door, "", false, 0, colour);
  door.screen.Write(door.Window(), text);
  DoorSendRaw(door, text);
}

void DoorPrint(Door& door, std::string_view text, int line_ends) {
  InterpretAt(door, CentreText(door, platform::kMainWindow, text));
  if (line_ends > 0) DoorNewLines(door, line_ends);
}

void DoorNewLines(Door& door, int count) {
  for (int i = 0; i < count; ++i) {
    door.screen.Write(door.Window(), "", true);
    DoorSendRaw(door, "\r\n");
  }
}

void DoorCls(Door& door) {
  door.screen.SelectWindow(platform::kMainWindow);
  ColourSequence(door, static_cast<int>(door.session.current_foreground),
                 static_cast<int>(door.session.current_background));
  door.screen.Clear(platform::kMainWindow);
  DoorSendRaw(door, "\f");
  DoorStatusLine(door);
}

void DoorLocate(Door& door, int& row, int& column) {
  if (door.caller.graphics != kAnsiGraphics) return;
  const std::string sequence =
      "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "f";
  row = std::min(row, kCallerRows);
  column = std::min(column, kCallerColumns);
  door.screen.Locate(door.Window(), {row, column});
  DoorSendRaw(door, sequence);
}

void DoorCentre(Door& door, std::string_view text) {
  const auto length = static_cast<int>(VisibleText(door, text).size());
  door.session.centring_column = static_cast<int>(std::floor((80 - length) / 2.0));
}

void DoorBell(Door& door) {
  if (door.caller.page_bell == kBoardFlagOn) door.screen.RingBell();
  DoorSendRaw(door, "\a");
}

void DoorBackspace(Door& door, std::string& text) {
  if (text.empty()) return;
  text.pop_back();
  door.screen.Write(door.Window(), "\b \b");
  DoorSendRaw(door, "\b \b");
}

}  // namespace gabblebox::doorio
