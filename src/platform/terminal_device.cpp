#include "platform/terminal_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace gabblebox::platform {

std::optional<dev_t> TerminalDevice(int fd) {
  if (fd < 0 || ::isatty(fd) == 0) return std::nullopt;
  unsigned int encoded = 0;
  if (::ioctl(fd, TIOCGDEV, &encoded) == 0) {
    // The kernel's 32-bit device encoding: minor bits 0-7 and 20-31, major
    // bits 8-19.
    const unsigned int major = (encoded & 0xfff00u) >> 8;
    const unsigned int minor = (encoded & 0xffu) | ((encoded >> 12) & 0xfff00u);
    return makedev(major, minor);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
  return st.st_rdev;
}

bool IsTerminal(int fd) { return fd >= 0 && ::isatty(fd) == 1; }

bool SameTerminal(int a, int b) {
  const auto first = TerminalDevice(a);
  return first && first == TerminalDevice(b);
}

std::optional<dev_t> DeviceAtPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
  return st.st_rdev;
}

UniqueFd OpenControllingTerminal() { return UniqueFd(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)); }

}  // namespace gabblebox::platform
