#include "doorio/dropfile_dorinfo.h"

#include "doorio/text_items.h"

namespace gabblebox::doorio {
namespace {

constexpr std::size_t kLinesWritten = 12;

}  // namespace

void ReadDorInfo(std::string_view bytes, CallerRecord& caller) {
  const auto lines = SplitLines(bytes);
  const std::string& port = LineAt(lines, 4);
  caller.port_number = port.size() >= 4 ? ToReal32(NumberValue(port.substr(3, 1))) : 0;
  // "2400 BAUD,N,8,1": the speed before the first blank, the data bits 8
  // characters after it. Without a blank the whole line is the speed.
  const std::string& speed = LineAt(lines, 5);
  const auto blank = speed.find(' ');
  caller.baud_rate = ToInt32(NumberValue(speed.substr(0, blank)));
  if (blank != std::string::npos && blank + 8 < speed.size()) {
    const char bits = speed[blank + 8];
    if (bits >= '5' && bits <= '8') caller.data_bits = static_cast<float>(bits - '0');
  }
  caller.connect_baud = caller.baud_rate;
  if (caller.baud_rate == 0) {
    caller.baud_rate = 1;
    caller.port_number = 0;
  }
  caller.first_name = LineAt(lines, 7);
  caller.last_name = LineAt(lines, 8);
  caller.full_name = caller.first_name + " " + caller.last_name;
  caller.city = LineAt(lines, 9);
  caller.graphics = ToReal32(ItemNumber(LineAt(lines, 10)));
  caller.security = ToInt32(ItemNumber(LineAt(lines, 11)));
  caller.minutes_allowed = ToReal32(ItemNumber(LineAt(lines, 12)));
  caller.page_bell = 0;
  caller.caller_alarm = 0;
  caller.node = 1;
}

std::string WriteDorInfo(std::string_view old_bytes, const CallerRecord& caller) {
  const auto old = SplitLines(old_bytes);
  std::vector<std::string> out = {
      LineAt(old, 1),
      LineAt(old, 2),
      LineAt(old, 3),
      LineAt(old, 4),
      LineAt(old, 5),
      FormatNumber(ItemNumber(LineAt(old, 6))),
      LineAt(old, 7),
      LineAt(old, 8),
      caller.city.str(),
      // The file's own graphics mode goes back, not the session's.
      FormatNumber(ItemNumber(LineAt(old, 10)), 7),
      FormatNumber(caller.security),
      FormatNumber(caller.minutes_left, 7),
  };
  for (std::size_t n = kLinesWritten + 1; n <= old.size(); ++n) out.push_back(LineAt(old, n));
  return JoinCrLf(out);
}

}  // namespace gabblebox::doorio
