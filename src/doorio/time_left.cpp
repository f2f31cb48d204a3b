#include "doorio/time_left.h"

#include <cstdio>

namespace gabblebox::doorio {
namespace {

constexpr float kMinutesPerDay = 1440;

}  // namespace

float DoorTimeLeft(const CallerRecord& caller, const platform::WallTime& now) {
  const float minute = static_cast<float>(now.MinuteOfDay());
  const float end = caller.end_minute;
  if (minute > end) return end + kMinutesPerDay - minute;
  const float left = end - minute;
  const float came_in = end - caller.minutes_allowed - caller.chat_credit;
  if (left >= kMinutesPerDay && minute < came_in) return left - kMinutesPerDay;
  return left;
}

std::string ClockText(const platform::WallTime& now) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", now.hour % 100, now.minute % 100);
  return text;
}

}  // namespace gabblebox::doorio
