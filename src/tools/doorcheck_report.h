#pragma once
// What doorcheck prints: one "name: value" line per setting and caller field,
// in a fixed order, as the door read them.

#include <string>

#include "doorio/caller_record.h"
#include "doorio/door_config.h"

namespace gabblebox::tools {

std::string DoorCheckReport(const doorio::DoorConfig& config, const doorio::CallerRecord& caller);

}  // namespace gabblebox::tools
