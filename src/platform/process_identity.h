#pragma once
// Who this process runs as: the user whose attach directory and sockets it
// makes, and whom a connecting sysop is checked against.

#include <sys/types.h>

namespace gabblebox::platform {

// The effective user id (the one files are made and sockets checked as).
uid_t EffectiveUserId();

}  // namespace gabblebox::platform
