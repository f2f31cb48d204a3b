#pragma once
// The caller's time as minutes of the day.

#include <string>

#include "platform/clock.h"

namespace gabblebox::doorio {

// Minutes left before the end-minute stamp, across midnight as well: the
// stamp is not reduced modulo 1440, so a stamp below the current minute means
// the day has turned.
float DoorTimeLeft(float end_minute, const platform::WallTime& now);

// "hh:mm" of a time of day.
std::string ClockText(const platform::WallTime& now);

}  // namespace gabblebox::doorio
