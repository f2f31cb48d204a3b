#pragma once
// A program started and left to itself: executed directly (never through a
// shell, so no argument is ever read as a command), its standard streams on
// /dev/null, in a session of its own, and not the caller's child for long
// (it is started by a short-lived intermediate process, so nobody has to
// wait for it and it leaves no zombie).

#include <string>
#include <vector>

namespace gabblebox::platform {

// argv[0] is the program (looked up in PATH when it has no "/"). Returns
// false when the program could not be started at all; what it does after
// that is its own business.
bool StartInBackground(const std::vector<std::string>& argv);

}  // namespace gabblebox::platform
