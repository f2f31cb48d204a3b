#pragma once
// Runs a command for the door as a command interpreter's parent should: the
// command text goes to /bin/sh -c as one argument, never split or pasted
// into another command; an empty command starts an interactive shell. The
// caller says where the child's standard streams go. While the child runs
// the door ignores SIGINT and SIGQUIT (a Ctrl-C on the shared terminal is
// the child's), and puts its own dispositions back afterwards.

#include <string>
#include <vector>

#include "platform/serial_device_path.h"

namespace gabblebox::platform {

// The child's standard input, output and error. The same fd may serve more
// than one of them (the caller's line as input and output).
struct ShellStreams {
  int input_fd = 0;
  int output_fd = 1;
  int error_fd = 2;
};

struct ShellExit {
  enum class How {
    kExited,      // code is the exit status
    kSignalled,   // code is the signal that ended it
    kNotStarted,  // code is the errno of the fork or exec that failed
  };
  How how = How::kExited;
  int code = 0;
  friend bool operator==(const ShellExit&, const ShellExit&) = default;
};

// The program and its arguments: "/bin/sh" "-c" command; for an empty
// command the interactive shell, $SHELL when set and not empty, else /bin/sh.
std::vector<std::string> ShellArguments(const std::string& command,
                                        const EnvironmentLookup& environment);

// Runs the command with the given streams and waits for it to end. The
// child gets default signal dispositions, an empty signal mask and no fds
// beyond 0, 1 and 2; its environment is the door's own.
ShellExit RunShell(const std::string& command, const ShellStreams& streams,
                   const EnvironmentLookup& environment);

}  // namespace gabblebox::platform
