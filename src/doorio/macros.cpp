#include "doorio/macros.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "doorio/door_output.h"
#include "doorio/door_utility.h"
#include "doorio/text_items.h"
#include "doorio/time_left.h"

namespace gabblebox::doorio {
namespace {

std::string Number(double v) { return NumberText(v); }
std::string Real(float v) { return NumberText(v, 7); }

float MinutesLeft(const Door& door) {
  return DoorTimeLeft(door.caller, door.clock.Now());
}

std::string FirstInNameCase(Door& door) {
  // As DoorUtility "NAME" does it, through the utility texts.
  DoorSession& s = door.session;
  s.utility_command = "NAME";
  s.utility_argument = door.caller.first_name;
  if (s.utility_argument.empty()) return {};  // no first name: nothing, not an older utility result
  s.utility_result = NameCase(s.utility_argument);
  return s.utility_result;
}

struct Macro {
  std::string_view word;
  std::string (*value)(Door&);
};

const std::array<Macro, 28> kMacros = {{
    {"@BYTESLEFT@", [](Door& d) { return Number(d.caller.bytes_left); }},
    {"@BYTELIMIT@", [](Door& d) { return Number(d.caller.download_limit); }},
    {"@CITY@", [](Door& d) { return d.caller.city.str(); }},
    {"@DATAPHONE@", [](Door& d) { return d.caller.data_phone.str(); }},
    {"@DLBYTES@", [](Door& d) { return Number(d.caller.downloaded_bytes); }},
    {"@DLFILES@", [](Door& d) { return Number(d.caller.downloads); }},
    {"@EXPDATE@", [](Door& d) { return d.caller.expiry_date.str(); }},
    {"@FIRST@", FirstInNameCase},
    {"@FIRSTU@", [](Door& d) { return d.caller.first_name; }},
    {"@HOMEPHONE@", [](Door& d) { return d.caller.home_phone.str(); }},
    {"@KBLEFT@", [](Door& d) { return Number(std::floor(d.caller.bytes_left / 1024)); }},
    {"@LASTDATEON@", [](Door& d) { return d.caller.last_date_on.str(); }},
    {"@LASTTIMEON@", [](Door& d) { return d.caller.last_time_on.str(); }},
    {"@MINLEFT@", [](Door& d) { return Real(MinutesLeft(d)); }},
    {"@NUMTIMESON@", [](Door& d) { return Number(d.caller.times_on); }},
    {"@SECURITY@", [](Door& d) { return Number(d.caller.security); }},
    {"@TIMELEFT@", [](Door& d) { return Real(MinutesLeft(d)); }},
    {"@UPBYTES@", [](Door& d) { return Number(d.caller.uploaded_bytes); }},
    {"@UPFILES@", [](Door& d) { return Number(d.caller.uploads); }},
    {"@USER@", [](Door& d) { return d.caller.full_name; }},
    {"@BOARDNAME@", [](Door& d) { return d.config.board_name; }},
    {"@NODE@", [](Door& d) { return Real(d.caller.node); }},
    {"@SYSDATE@", [](Door& d) { return DateText(d.clock.Now()); }},
    {"@SYSTIME@", [](Door& d) { return ClockText(d.clock.Now()); }},
    {"@BEEP@",
     [](Door& d) {
       DoorBell(d);
       return std::string();
     }},
    {"@CLS@",
     [](Door& d) {
       DoorCls(d);
       return std::string();
     }},
    {"@MORE@",
     [](Door& d) {
       if (d.hooks.more_prompt) d.hooks.more_prompt(d);
       return std::string();
     }},
    {"@WAIT@",
     [](Door& d) {
       if (d.hooks.wait_prompt) d.hooks.wait_prompt(d);
       return std::string();
     }},
}};

}  // namespace

std::string ExpandMacro(Door& door, std::string_view word) {
  for (const Macro& macro : kMacros) {
    if (macro.word == word) return macro.value(door);
  }
  return {};
}

std::string DateText(const platform::WallTime& now) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month % 100, now.day % 100,
                now.year % 10000);
  return text;
}

}  // namespace gabblebox::doorio
