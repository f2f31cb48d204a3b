#include "platform/terminal_mode.h"

namespace gabblebox::platform {

TerminalModeGuard::TerminalModeGuard(int fd) : fd_(fd) {
  saved_ = tcgetattr(fd_, &original_) == 0;
}

void TerminalModeGuard::SetRaw() {
  if (!saved_) return;
  termios raw = original_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(ONLCR | OCRNL);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSADRAIN, &raw) == 0) changed_ = true;
}

void TerminalModeGuard::Restore() {
  if (!changed_) return;
  tcsetattr(fd_, TCSADRAIN, &original_);
  changed_ = false;
}

}  // namespace gabblebox::platform
