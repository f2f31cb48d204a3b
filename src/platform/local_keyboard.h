#pragma once
// The sysop's keyboard: keys read through the renderer's curses screen
// (its key decoding, keypad mode, the short escape delay) and handed out as
// the PC's keys by the KeyDecoder. Headless, or once the terminal has hung
// up, it gives no keys and no descriptor to wait on.

#include <deque>
#include <string>

#include "platform/clock.h"
#include "platform/key_decoder.h"
#include "platform/terminal_renderer.h"

namespace gabblebox::platform {

class LocalKeyboard {
 public:
  explicit LocalKeyboard(TerminalRenderer& terminal) : terminal_(terminal) {}
  virtual ~LocalKeyboard() = default;
  LocalKeyboard(const LocalKeyboard&) = delete;
  LocalKeyboard& operator=(const LocalKeyboard&) = delete;

  // The next key without waiting: one byte, or two (0 and the scan code) for
  // an extended key; empty when none has been typed.
  virtual std::string ReadKey();
  // A key is waiting (reads what the terminal has delivered so far).
  virtual bool KeyWaiting();

  // The descriptor to include in a poll() while waiting for a key; -1 when
  // there is nothing to wait for (headless, or the terminal hung up).
  virtual int Fd() const { return closed_ ? -1 : terminal_.InputFd(); }
  // Nobody can type here: headless, or the terminal has hung up.
  virtual bool HungUp() const { return Fd() < 0; }

  // Sleeps in poll() until a key may be there, `also_fd` (when not -1) is
  // readable, or the deadline passes; with no descriptor it simply sleeps to
  // the deadline. The wait of a door that has no caller's line to wait on.
  virtual void Wait(const Clock& clock, MonoTime deadline, int also_fd = -1);

 private:
  void Drain();

  TerminalRenderer& terminal_;
  KeyDecoder decoder_;
  std::deque<char> keys_;
  bool closed_ = false;
};

}  // namespace gabblebox::platform
