#pragma once
// The sysop's terminal in the mode the door needs (no line editing, no echo,
// no signal keys, no CR/NL translation), restored when the guard goes or
// around a shell.

#include <termios.h>

namespace gabblebox::platform {

class TerminalModeGuard {
 public:
  // Saves the terminal's mode; changes nothing yet. A descriptor that is no
  // terminal gives a guard that does nothing.
  explicit TerminalModeGuard(int fd);
  ~TerminalModeGuard() { Restore(); }
  TerminalModeGuard(const TerminalModeGuard&) = delete;
  TerminalModeGuard& operator=(const TerminalModeGuard&) = delete;

  // Every key reaches the program as typed, Ctrl-C and Ctrl-S included, as
  // the PC keyboard gave them; output goes out untranslated.
  void SetRaw();
  // Back to the mode found at construction.
  void Restore();

 private:
  int fd_;
  bool saved_ = false;
  bool changed_ = false;
  termios original_{};
};

}  // namespace gabblebox::platform
