#pragma once
// Single keys from the caller and the local keyboard, without waiting.

#include <string>

#include "doorio/door_context.h"

namespace gabblebox::doorio {

// One byte from the caller, or empty (always empty in local mode). Checks
// the carrier.
std::string DoorRemoteKey(Door& door);

// The next local key, or empty; an extended key is NUL and its scan code.
std::string DoorLocalKey(Door& door);

// The caller's byte when one waits, then the local key, which wins when both
// came (the caller's byte is then lost). The result is also the last input.
std::string DoorInkey(Door& door);

}  // namespace gabblebox::doorio
