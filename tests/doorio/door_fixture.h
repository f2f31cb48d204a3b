#pragma once
// A door with a remote ANSI caller on an in-memory line, a headless local
// screen and a fake clock at 2026-03-07 14:05:09.

#include <string>

#include "doorio/door_context.h"
#include "doorio/memory_remote_line.h"
#include "platform/clock.h"
#include "platform/text_screen.h"

namespace gabblebox::doorio::testing {

struct DoorFixture {
  DoorFixture();

  // Row `row` of the local screen as 80 characters.
  std::string Row(int row) const;
  // The row without trailing blanks.
  std::string RowTrimmed(int row) const;
  // Every byte sent to the caller so far.
  std::string Sent() const { return line.AllSent(); }
  void MakeLocal() {
    door.caller.baud_rate = 1;
    door.line = nullptr;
  }

  platform::FakeClock clock{{2026, 3, 7, 14, 5, 9, 0}};
  platform::TextScreen screen;
  MemoryRemoteLine line;
  Door door;
  int closes = 0;  // calls of the close hook
};

// Thrown by the fixture's close hook.
struct ClosedForTest {};

}  // namespace gabblebox::doorio::testing
