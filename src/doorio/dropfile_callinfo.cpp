#include "doorio/dropfile_callinfo.h"

#include "doorio/text_items.h"

namespace gabblebox::doorio {
namespace {

constexpr std::size_t kLinesWritten = 28;

}  // namespace

void ReadCallInfo(std::string_view bytes, CallerRecord& caller) {
  const auto lines = SplitLines(bytes);
  auto item = [&](std::size_t n) { return Item(LineAt(lines, n)); };
  auto number = [&](std::size_t n) { return ItemNumber(LineAt(lines, n)); };

  caller.full_name = item(1);
  SplitFullName(caller, caller.full_name);
  switch (ToInt32(number(2))) {  // the board's speed code
    case 0: caller.baud_rate = 2400; break;
    case 1: caller.baud_rate = 300; break;
    case 2: caller.baud_rate = 1200; break;
    case 3: caller.baud_rate = 9600; break;
    case 4: caller.baud_rate = 19200; break;
    case 5: caller.baud_rate = 38400; break;
    default: break;  // another code leaves the baud rate as it was
  }
  caller.connect_baud = caller.baud_rate;
  caller.city = LineAt(lines, 3);
  caller.security = ToInt32(number(4));
  caller.minutes_allowed = ToReal32(number(5));
  caller.graphics = item(6) == "COLOR" ? 1 : 0;
  caller.password = item(7);
  caller.user_record = ToReal32(number(8));
  caller.callinfo_line_9 = ToInt16(number(9));
  caller.time_on = item(10);
  caller.conferences = item(12);
  caller.callinfo_line_13 = ToInt16(number(13));
  caller.callinfo_line_14 = number(14);
  caller.download_limit = number(15);
  caller.downloaded_bytes = number(16);
  caller.home_phone = item(17);
  caller.last_date_on = item(18);
  caller.expert = item(19) == "NOVICE" ? "N" : "Y";
  caller.protocol = item(20);
  caller.callinfo_line_21 = item(21);
  caller.times_on = ToInt16(number(22));
  caller.page_length = ToInt16(number(23));
  caller.callinfo_line_24 = ToInt16(number(24));
  caller.uploads = ToInt16(number(25));
  caller.downloads = ToInt16(number(26));
  caller.data_bits = item(27) == "7" ? 7 : 8;
  const std::string port = item(29);
  caller.port_number = port.empty() ? 0 : ToReal32(NumberValue(port.substr(port.size() - 1)));
  // Local mode wins over the port line, so a local session has port 0.
  if (item(28) == "LOCAL") {
    caller.baud_rate = 1;
    caller.port_number = 0;
    caller.connect_baud = 0;
  }
  caller.page_bell = 0;
  caller.caller_alarm = 0;
  caller.node = 1;
}

std::string WriteCallInfo(std::string_view old_bytes, const CallerRecord& caller) {
  const auto old = SplitLines(old_bytes);
  std::vector<std::string> out = {
      caller.full_name,
      LineAt(old, 2),
      caller.city.str(),
      FormatNumber(caller.security),
      FormatNumber(caller.minutes_left, 7),
      caller.graphics == 1 ? "COLOR" : "MONO",
      caller.password.str(),
      FormatNumber(caller.user_record, 7),
      FormatNumber(caller.callinfo_line_9),
      caller.time_on.str(),
      LineAt(old, 11),
      caller.conferences.str(),
      FormatNumber(caller.callinfo_line_13),
      FormatNumber(caller.callinfo_line_14),
      FormatNumber(caller.download_limit),
      FormatNumber(caller.downloaded_bytes),
      caller.home_phone.str(),
      caller.last_date_on.str(),
      caller.expert.str() == "N" ? "NOVICE" : "EXPERT",
      caller.protocol.str(),
      caller.callinfo_line_21.str(),
      FormatNumber(caller.times_on),
      FormatNumber(caller.page_length),
      FormatNumber(caller.callinfo_line_24),
      FormatNumber(caller.uploads),
      FormatNumber(caller.downloads),
      NumberText(caller.data_bits, 7),
      caller.IsLocal() ? "LOCAL" : "REMOTE",
  };
  // Every further line as read, however many there are.
  for (std::size_t n = kLinesWritten + 1; n <= old.size(); ++n) out.push_back(LineAt(old, n));
  return JoinCrLf(out);
}

}  // namespace gabblebox::doorio
