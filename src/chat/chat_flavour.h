#pragma once
// The few places where the console program's chat screen differs from the
// door program's. One chat screen; these switches pick the behaviour (the
// engine's own are engine::EngineFlavour).

#include <cstddef>
#include <vector>

#include "engine/engine_flavour.h"
#include "engine/upper_window.h"

namespace gabblebox::chat {

// A dotted line of the screen's frame: its length and where its dots are
// (engine::DottedLine).
struct DottedLineShape {
  std::size_t length = 0;
  std::vector<std::size_t> dots;
};

struct ChatFlavour {
  // The conversation's own differences.
  engine::EngineFlavour engine = engine::EngineFlavour::Door();
  // The typing's speeds (speeds.dat) kept within the console's limits.
  bool console_typing_limits = false;
  // A caller's row is broken when the column reaches this.
  int caller_wrap_column = 79;
  // The caller's lines in the chat log: under the caller's name, or "USER".
  bool log_caller_by_name = true;
  // The upper half of the PC character set is typed; else only ASCII is.
  bool high_characters_typed = true;
  // A key that types nothing (an extended key, a control byte) still counts
  // as the caller's typing: the idle time starts again and the cursor goes
  // to the caller's window.
  bool stray_keys_are_typing = false;
  // The idle time starts again when the chat begins and at every pass of
  // the chat loop while a reply is being typed (for an engine that does not
  // count each typed character as activity).
  bool idle_time_after_typing = false;

  // The frame: a blank row above the sysop's banner; the two dotted lines
  // under the board's banner; the one on row 22, under the caller's window.
  bool blank_row_above_sysop_banner = false;
  DottedLineShape board_upper_line{70, {1, 22, 34, 48, 51, 64, 70}};
  DottedLineShape board_lower_line{60, {10, 23, 37, 60}};
  DottedLineShape bottom_line{60, {10, 23, 37, 60}};
  // Where the cursor waits when the frame is drawn: the upper window's first
  // row, or the top of the screen.
  int row_after_frame = engine::UpperWindow::kFirstRow;

  static ChatFlavour Door() { return {}; }
  static ChatFlavour Console() {
    ChatFlavour f;
    f.engine = engine::EngineFlavour::Console();
    f.console_typing_limits = true;
    f.caller_wrap_column = 80;
    f.log_caller_by_name = false;
    f.high_characters_typed = false;
    f.stray_keys_are_typing = true;
    f.idle_time_after_typing = true;
    f.blank_row_above_sysop_banner = true;
    f.board_upper_line = {71, {1, 22, 34, 48, 51, 64, 71}};
    f.board_lower_line = {61, {10, 23, 37, 61}};
    f.bottom_line = {78, {12, 20, 33, 49, 75}};
    f.row_after_frame = 1;
    return f;
  }
};

}  // namespace gabblebox::chat
