#include "doorio/local_logon.h"

#include "doorio/dropfile.h"
#include "doorio/text_items.h"
#include "doorio/time_left.h"

namespace gabblebox::doorio {
namespace {

// The question, then "? ", and the answer typed on the same line.
std::string Ask(LocalConsole& console, std::string_view question, int colour) {
  console.Write(question, colour, false);
  console.Write("? ", colour, false);
  return console.ReadLine();
}

}  // namespace

void LocalLogOn(DoorConfig& config, const platform::WallTime& now, LocalConsole* console,
                CallerRecord& caller) {
  caller.data_bits = 8;
  config.sysop_full_name = config.sysop_first_name + " " + config.sysop_last_name;
  caller.baud_rate = 1;
  caller.connect_baud = 0;
  caller.password = kLocalPassword;
  caller.memorized_message = 0;
  caller.download_limit = 999;
  caller.time_on = ClockText(now);
  caller.user_record = 0;

  caller.full_name.clear();
  caller.graphics = 0;
  if (console) {
    console->Clear();
    caller.full_name = UpperAscii(Ask(*console, "Please enter your full complete name", kYellow));
    const std::string ansi = Ask(*console, "Do you want ANSI graphics (Y/N)", kLightGreen);
    caller.graphics = !ansi.empty() && (ansi[0] == 'Y' || ansi[0] == 'y') ? 1 : 0;
  }
  SplitFullName(caller, "");

  caller.minutes_allowed = 500;
  caller.port_number = 0;
  caller.page_bell = -1;
  caller.caller_alarm = -1;
  caller.display = 0;
  caller.printer = 0;
  caller.node = 1;
  caller.conference = 0;
  StartCallerClock(config, now, caller);
}

}  // namespace gabblebox::doorio
