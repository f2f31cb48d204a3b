#pragma once
// The caller's time as minutes of the day.

#include <string>

#include "doorio/caller_record.h"
#include "platform/clock.h"

namespace gabblebox::doorio {

// Minutes left before the caller's end-minute stamp, a difference of minutes
// of the day modulo 1440: one minute past the end minute it reads 1439. The
// stamp is not reduced modulo 1440, so a call whose time runs out after
// midnight has a stamp of 1440 or more; once the day has turned (the minute
// of the day is below the minute the caller came in at, which is the stamp
// less the minutes allowed and the chat time given back) that stamp counts
// from the day before.
float DoorTimeLeft(const CallerRecord& caller, const platform::WallTime& now);

// "hh:mm" of a time of day.
std::string ClockText(const platform::WallTime& now);

}  // namespace gabblebox::doorio
