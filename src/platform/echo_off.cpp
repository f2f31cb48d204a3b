#include "platform/echo_off.h"

#include <unistd.h>

namespace gabblebox::platform {

EchoOff::EchoOff(int fd) : fd_(fd) {
  if (::isatty(fd_) && ::tcgetattr(fd_, &saved_) == 0) {
    termios quiet = saved_;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    active_ = ::tcsetattr(fd_, TCSANOW, &quiet) == 0;
  }
}

EchoOff::~EchoOff() {
  if (active_) ::tcsetattr(fd_, TCSANOW, &saved_);
}

}  // namespace gabblebox::platform
