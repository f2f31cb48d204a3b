#pragma once
// Which terminal a descriptor reaches. One terminal is reached by several
// names: its own device file, /dev/tty (the process's controlling terminal)
// and /proc/self/fd/N. fstat() of an opened /dev/tty reports /dev/tty's own
// device (5,0), never the terminal's, so only the kernel's TIOCGDEV, which
// names the terminal itself, tells whether two descriptors meet at one.

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/unique_fd.h"

namespace gabblebox::platform {

// The device number (as fstat() reports it for the terminal's own file) of
// the terminal behind `fd`; nothing when `fd` is no terminal.
std::optional<dev_t> TerminalDevice(int fd);

// `fd` is a terminal (isatty).
bool IsTerminal(int fd);

// `a` and `b` are descriptors of one terminal.
bool SameTerminal(int a, int b);

// The device number of the character device (a serial port, a pty) at
// `path`, from its file alone: the device is never opened, since closing it
// could hang up a modem. Nothing when `path` is no character device.
std::optional<dev_t> DeviceAtPath(const std::string& path);

// The process's controlling terminal (/dev/tty), opened for reading and
// writing and close-on-exec; invalid when the process has none.
UniqueFd OpenControllingTerminal();

}  // namespace gabblebox::platform
