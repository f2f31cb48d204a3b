#include "doorio/time_left.h"

#include <cstdio>

namespace gabblebox::doorio {

float DoorTimeLeft(float end_minute, const platform::WallTime& now) {
  const float minute = static_cast<float>(now.MinuteOfDay());
  return minute <= end_minute ? end_minute - minute : end_minute + 1440 - minute;
}

std::string ClockText(const platform::WallTime& now) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", now.hour % 100, now.minute % 100);
  return text;
}

}  // namespace gabblebox::doorio
