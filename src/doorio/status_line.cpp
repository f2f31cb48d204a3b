#include "doorio/status_line.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "doorio/pc_colours.h"
#include "doorio/text_items.h"
#include "doorio/time_left.h"

namespace gabblebox::doorio {
namespace {

// A whole number's digits, with a minus sign when negative.
std::string Digits(double v) {
  std::string text = NumberText(v, 7);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

bool On(float flag) { return flag != 0; }

// Writes what fits before column 80: a long name or program text is cut
// rather than wrapped, since a wrap on the bottom row would scroll the status
// window.
void Put(platform::TextScreen& screen, std::string_view text) {
  platform::ScreenPosition at;
  screen.ReadCursor(platform::kStatusWindow, at);
  const auto room = static_cast<std::size_t>(std::max(0, platform::kScreenColumns - at.column));
  screen.Write(platform::kStatusWindow, text.substr(0, room));
}

}  // namespace

void DoorStatusLine(Door& door) {
  platform::TextScreen& screen = door.screen;
  const CallerRecord& caller = door.caller;
  const DoorSession& session = door.session;
  constexpr int w = platform::kStatusWindow;
  const int r1 = session.status_line_mode != 0 ? 23 : 24;
  const int r2 = r1 + 1;

  platform::ScreenPosition main_cursor;
  screen.ReadCursor(platform::kMainWindow, main_cursor);
  screen.SetCursorVisible(false);
  screen.SelectWindow(w);

  screen.Locate(w, {r1, 1});
  if (door.config.network == 1) {
    screen.SetColour(w, kYellow, kRed);
    std::string node = Digits(caller.node);
    if (node.size() < 2) node.insert(0, 1, ' ');
    Put(screen, node);
  } else {
    screen.SetColour(w, kBlack, kLightGrey);
    Put(screen, "  ");
  }
  screen.Locate(w, {r1, 3});
  screen.SetColour(w, kBlack, kLightGrey);
  const std::string speed = caller.IsLocal() ? "Local" : Digits(caller.baud_rate);
  Put(screen, " (" + speed + ") " + caller.full_name);
  screen.PadToColumn(w, 40);
  std::string flags = "(";
  if (On(caller.printer)) flags += 'P';
  if (On(caller.page_bell)) flags += 'B';
  if (On(caller.caller_alarm)) flags += 'A';
  Put(screen, flags + ")");
  screen.PadToColumn(w, 46);
  const char* graphics = caller.graphics == 2 ? "AVT" : caller.graphics == 1 ? "GR" : "NGR";
  Put(screen, std::string("(") + graphics + ")");
  screen.PadToColumn(w, 62);
  const platform::WallTime now = door.clock.Now();
  Put(screen, "Timeleft : " + NumberText(DoorTimeLeft(caller.end_minute, now), 7));
  screen.PadToColumn(w, 80);

  screen.Locate(w, {r2, 1});
  screen.SetColour(w, kBlue, kLightGrey);
  Put(screen, " Lintelcraft 4.0B");
  screen.SetColour(w, kBlack, kLightGrey);
  const std::string program = session.program_name + " " + session.program_version;
  const int lead = (48 - static_cast<int>(program.size())) / 2;
  if (lead > 0) Put(screen, std::string(static_cast<std::size_t>(lead), ' '));
  Put(screen, program);
  screen.PadToColumn(w, 68);
  Put(screen, caller.time_entered);
  screen.SetColour(w, kLightGrey + kBlinking, kBlack);
  const bool exit = On(caller.sysop_exit);
  const bool next = On(caller.sysop_next);
  if (exit) Put(screen, "X");
  if (next) Put(screen, "N");
  screen.SetColour(w, kBlack, kLightGrey);
  if (!exit && !next) Put(screen, " ");
  Put(screen, ClockText(now));
  screen.PadToColumn(w, 80);

  screen.SetCursorVisible(true);
  screen.SelectWindow(platform::kMainWindow);
  screen.Locate(platform::kMainWindow, main_cursor);
}

}  // namespace gabblebox::doorio
