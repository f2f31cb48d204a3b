#include "doorio/time_warnings.h"

#include <array>
#include <string_view>

#include "doorio/door_output.h"
#include "doorio/pc_colours.h"
#include "doorio/time_left.h"

namespace gabblebox::doorio {
namespace {

constexpr int kTimeUpLevel = 99;

struct Warning {
  int minutes;
  std::string_view text;
};

constexpr std::array<Warning, 3> kWarnings{{
    {5, "You have 5 minutes remaining."},
    {3, "You have 3 minutes remaining."},
    {1, "You have 1 minute remaining."},
}};

}  // namespace

float DoorMinutesLeft(Door& door) {
  door.caller.minutes_left = DoorTimeLeft(door.caller, door.clock.Now());
  return door.caller.minutes_left;
}

bool DoorTimeWarningDue(const Door& door, float minutes_left) {
  const DoorSession& s = door.session;
  for (const Warning& w : kWarnings) {
    if (s.warning_level != w.minutes && minutes_left == static_cast<float>(w.minutes)) return true;
  }
  return s.warning_level != kTimeUpLevel && minutes_left <= 0;
}

void DoorTimeWarnings(Door& door, float minutes_left) {
  DoorSession& s = door.session;
  for (const Warning& w : kWarnings) {
    if (s.warning_level != w.minutes && minutes_left == static_cast<float>(w.minutes)) {
      s.time_check_suppression = "N";
      DoorNewLines(door, 1);
      DoorWrite(door, w.text, true, 1, kLightRed);
      s.warning_level = w.minutes;
    }
  }
  if (s.warning_level != kTimeUpLevel && minutes_left <= 0) {
    DoorNewLines(door, 2);
    s.time_check_suppression = "N";
    s.warning_level = kTimeUpLevel;
    DoorWrite(door, "Sorry, but your time is up!", true, 1, kLightRed);
    DoorClose(door, CloseReason::kTimeUp);
  }
}

}  // namespace gabblebox::doorio
