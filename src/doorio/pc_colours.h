#pragma once
// The PC colours (platform/pc_colours.h) by name in the door library, as
// its callers have always written them (doorio::kLightRed).

#include "platform/pc_colours.h"

namespace gabblebox::doorio {

using namespace platform::colours;

}  // namespace gabblebox::doorio
