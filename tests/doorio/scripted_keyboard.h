#pragma once
// The sysop's keyboard for tests: keys that come once the fake clock reaches
// their time, and a wait that moves the clock on to the next key (or the
// deadline) instead of sleeping. An input fixture puts it on a DoorFixture
// with the door's own hooks installed.

#include <deque>
#include <string>

#include "doorio/door_fixture.h"
#include "platform/clock.h"
#include "platform/local_keyboard.h"
#include "platform/terminal_renderer.h"
#include "platform/text_screen.h"

namespace gabblebox::doorio::testing {

class ScriptedKeyboard final : public platform::LocalKeyboard {
 public:
  ScriptedKeyboard(platform::FakeClock& clock, const platform::TextScreen& screen);

  // A key (one byte, or NUL and a scan code) typed now, or at `at`.
  void Press(std::string key) { Press(std::move(key), clock_.Monotonic()); }
  void Press(std::string key, platform::MonoTime at) { keys_.push_back({at, std::move(key)}); }

  std::string ReadKey() override;
  bool KeyWaiting() override;
  int Fd() const override { return -1; }
  void Wait(const platform::Clock& clock, platform::MonoTime deadline, int also_fd = -1) override;

  int waits = 0;

 private:
  struct Timed {
    platform::MonoTime at;
    std::string key;
  };
  platform::FakeClock& clock_;
  platform::TerminalRenderer headless_;  // the base class reads through one; never drawn
  std::deque<Timed> keys_;
};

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
