#pragma once
// Which terminal a descriptor reaches. One terminal is reached by several
// names: its own device file, /dev/tty (the process's controlling terminal)
// and /proc/self/fd/N. fstat() of an opened /dev/tty reports /dev/tty's own
// device (5,0), never the terminal's, so only the kernel's TIOCGDEV, which
// names the terminal itself, tells whether two descriptors meet at one.

#include <sys/types.h>

#include <optional>

namespace gabblebox::platform {

// The device number (as fstat() reports it for the terminal's own file) of
// the terminal behind `fd`; nothing when `fd` is no terminal.
std::optional<dev_t> TerminalDevice(int fd);

// `a` and `b` are descriptors of one terminal.
bool SameTerminal(int a, int b);

}  // namespace gabblebox::platform
