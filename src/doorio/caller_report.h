#pragma once
// The settings and the caller record as text, one "name: value" line per
// field in a fixed order, for the sysop's check of a door set-up. Numbers in
// plain decimal, flags as stored, texts without their padding, and the
// password only as "(set)" or "(empty)".

#include <string>

#include "doorio/caller_record.h"
#include "doorio/door_config.h"

namespace gabblebox::doorio {

std::string CallerReport(const DoorConfig& config, const CallerRecord& caller);

}  // namespace gabblebox::doorio
