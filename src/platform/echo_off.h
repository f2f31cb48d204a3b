#pragma once
// Echo off on a terminal while a password is typed, put back however the
// question ends.

#include <termios.h>

namespace gabblebox::platform {

class EchoOff {
 public:
  // Turns echo off on `fd` when it is a terminal; otherwise does nothing.
  explicit EchoOff(int fd);
  ~EchoOff();
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

  // Echo was turned off (and is put back at the end).
  bool Active() const { return active_; }

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

}  // namespace gabblebox::platform
