#pragma once
// The sysop's keyboard for tests: keys that come once the fake clock reaches
// their time, and a wait that moves the clock on to the next key (or the
// deadline) instead of sleeping.

#include <deque>
#include <string>

#include "platform/clock.h"
#include "platform/local_keyboard.h"
#include "platform/terminal_renderer.h"
#include "platform/text_screen.h"

namespace gabblebox::testing {

// Thrown by a wait of a keyboard told to stop once its keys are used up, so a
// test can look at a program in the middle of what it does.
struct OutOfKeys {};

class ScriptedKeyboard final : public platform::LocalKeyboard {
 public:
  ScriptedKeyboard(platform::FakeClock& clock, const platform::TextScreen& screen);

  // A key (one byte, or NUL and a scan code) typed now, or at `at`.
  void Press(std::string key) { Press(std::move(key), clock_.Monotonic()); }
  void Press(std::string key, platform::MonoTime at) { keys_.push_back({at, std::move(key)}); }

  std::string ReadKey() override;
  bool KeyWaiting() override;
  int Fd() const override { return -1; }
  // Nobody can type here (as a headless keyboard) unless the test has said
  // that a sysop sits at it until some time (SitsUntil).
  bool HungUp() const override { return clock_.Monotonic() >= sits_until_; }
  void SitsUntil(platform::MonoTime until) { sits_until_ = until; }
  void Wait(const platform::Clock& clock, platform::MonoTime deadline, int also_fd = -1) override;

  // From now on a wait with no key left to come throws OutOfKeys.
  void StopWhenOutOfKeys() { stop_when_out_ = true; }

  int waits = 0;

 private:
  struct Timed {
    platform::MonoTime at;
    std::string key;
  };
  platform::FakeClock& clock_;
  platform::TerminalRenderer headless_;  // the base class reads through one; never drawn
  std::deque<Timed> keys_;
  bool stop_when_out_ = false;
  platform::MonoTime sits_until_{};
};

}  // namespace gabblebox::testing
