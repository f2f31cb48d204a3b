#include "doorio/dropfile_doorsys.h"

#include "doorio/text_items.h"

namespace gabblebox::doorio {
namespace {

constexpr std::size_t kLinesWritten = 31;

float YesFlag(const std::string& item, float old) { return item == "Y" ? -1.0f : old; }
const char* YesNo(float flag) { return flag == -1 ? "Y" : "N"; }

}  // namespace

void ReadDoorSys(std::string_view bytes, CallerRecord& caller) {
  const auto lines = SplitLines(bytes);
  auto item = [&](std::size_t n) { return Item(LineAt(lines, n)); };
  auto number = [&](std::size_t n) { return ItemNumber(LineAt(lines, n)); };

  const std::string port = item(1);
  const bool local = port.rfind("COM0", 0) == 0;
  caller.port_number = port.size() >= 4 ? ToReal32(NumberValue(port.substr(3, 1))) : 0;
  const double speed = number(2);
  caller.connect_baud = ToInt32(speed);
  if (local) {
    caller.baud_rate = 1;
    caller.port_number = 0;
  } else {
    caller.baud_rate = ToInt32(speed);
    if (item(5) == "Y") caller.baud_rate = 19200;  // the port is locked
  }
  caller.data_bits = ToReal32(number(3));
  caller.node = ToReal32(number(4));
  caller.display = YesFlag(item(6), caller.display);
  caller.printer = YesFlag(item(7), caller.printer);
  caller.page_bell = YesFlag(item(8), caller.page_bell);
  caller.caller_alarm = YesFlag(item(9), caller.caller_alarm);
  caller.full_name = item(10);
  SplitFullName(caller, caller.full_name);
  caller.city = LineAt(lines, 11);
  caller.home_phone = item(12);
  caller.data_phone = item(13);
  caller.password = item(14);
  caller.security = ToInt32(number(15));
  caller.times_on = ToInt16(number(16));
  caller.last_date_on = item(17);
  // Line 18, the seconds left, is not used: line 19 gives the minutes.
  caller.minutes_allowed = ToReal32(number(19));
  caller.graphics = item(20) == "GR" ? 1 : 0;
  caller.page_length = ToInt16(number(21));
  caller.expert = item(22);
  caller.conferences = item(23);
  caller.conference = ToInt16(number(24));
  caller.doorsys_expiry_date = item(25);
  caller.user_record = ToReal32(number(26));
  caller.protocol = item(27);
  caller.uploads = ToInt16(number(28));
  caller.downloads = ToInt16(number(29));
  caller.downloaded_bytes = number(30);
  caller.download_limit = number(31);
}

std::string WriteDoorSys(std::string_view old_bytes, const CallerRecord& caller) {
  const auto old = SplitLines(old_bytes);
  const double data_bits = ItemNumber(LineAt(old, 3));
  // Graphics: "GR" for a graphics mode, otherwise "7E" for seven data bits
  // and "NG" for any other setting, so the line is never left out (leaving it
  // out would shift every later line).
  const char* graphics = caller.graphics != 0 ? "GR" : data_bits == 7 ? "7E" : "NG";
  std::vector<std::string> out = {
      LineAt(old, 1),
      LineAt(old, 2),
      FormatNumber(data_bits, 7),
      FormatNumber(caller.node, 7),
      LineAt(old, 5),
      YesNo(caller.display),
      YesNo(caller.printer),
      YesNo(caller.page_bell),
      YesNo(caller.caller_alarm),
      caller.full_name,
      caller.city.str(),
      caller.home_phone.str(),
      caller.data_phone.str(),
      caller.password.str(),
      FormatNumber(caller.security),
      FormatNumber(caller.times_on),
      caller.last_date_on.str(),
      FormatNumber(static_cast<double>(caller.minutes_left) * 60, 7),
      FormatNumber(caller.minutes_left, 7),
      graphics,
      FormatNumber(caller.page_length),
      caller.expert.str(),
      caller.conferences.str(),
      FormatNumber(caller.conference),
      caller.doorsys_expiry_date.str(),
      FormatNumber(caller.user_record, 7),
      caller.protocol.str(),
      FormatNumber(caller.uploads),
      FormatNumber(caller.downloads),
      FormatNumber(caller.downloaded_bytes),
      FormatNumber(caller.download_limit),
  };
  for (std::size_t n = kLinesWritten + 1; n <= old.size(); ++n) out.push_back(LineAt(old, n));
  return JoinCrLf(out);
}

}  // namespace gabblebox::doorio
