#pragma once
// An input fixture: the scripted keyboard (tests/support) on a DoorFixture
// with the door's own hooks installed.

#include "doorio/door_fixture.h"
#include "platform/clock.h"
#include "scripted_keyboard.h"

namespace gabblebox::doorio::testing {

using gabblebox::testing::ScriptedKeyboard;

// A DoorFixture with the scripted keyboard, the door's input hooks, and an
// in-memory line whose waits move the clock on (to the deadline, or the next
// scripted typing, at most a second at a time).
struct InputFixture : DoorFixture {
  InputFixture();
  // Seconds of virtual time since the fixture was made.
  double Elapsed() const;

  ScriptedKeyboard keyboard{clock, screen};
  platform::MonoTime start;
};

}  // namespace gabblebox::doorio::testing
