#include "doorio/dropfile_doorsys.h"

#include "doorio/dropfile_lines.h"
#include "doorio/text_items.h"

namespace gabblebox::doorio {
namespace {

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
  DropFileLines file(old_bytes);
  // What the board wrote, as the reader sees it: a line whose value the
  // session left alone goes back as the board wrote it (its conference list
  // "1,2", its unpadded city and password), one the session changed in the
  // Part's format.
  CallerRecord board;
  ReadDoorSys(old_bytes, board);
  const double data_bits = ItemNumber(file.Line(3));
  // Graphics: "GR" for a graphics mode, otherwise "7E" for seven data bits
  // and "NG" for any other setting, so the line is never left out (leaving it
  // out would shift every later line).
  const char* graphics = caller.graphics != 0 ? "GR" : data_bits == 7 ? "7E" : "NG";
  file.Keep(1);
  file.Keep(2);
  file.Put(3, false, FormatNumber(data_bits, 7));
  file.Put(4, caller.node != board.node, FormatNumber(caller.node, 7));
  file.Keep(5);
  file.Put(6, caller.display != board.display, YesNo(caller.display));
  file.Put(7, caller.printer != board.printer, YesNo(caller.printer));
  file.Put(8, caller.page_bell != board.page_bell, YesNo(caller.page_bell));
  file.Put(9, caller.caller_alarm != board.caller_alarm, YesNo(caller.caller_alarm));
  file.Put(10, caller.full_name != board.full_name, caller.full_name);
  file.Put(11, caller.city.str() != board.city.str(), caller.city.str());
  file.Put(12, caller.home_phone.str() != board.home_phone.str(), caller.home_phone.str());
  file.Put(13, caller.data_phone.str() != board.data_phone.str(), caller.data_phone.str());
  file.Put(14, caller.password.str() != board.password.str(), caller.password.str());
  file.Put(15, caller.security != board.security, FormatNumber(caller.security));
  file.Put(16, caller.times_on != board.times_on, FormatNumber(caller.times_on));
  file.Put(17, caller.last_date_on.str() != board.last_date_on.str(), caller.last_date_on.str());
  // The time left is the session's own: always written.
  file.Put(18, true, FormatNumber(static_cast<double>(caller.minutes_left) * 60, 7));
  file.Put(19, true, FormatNumber(caller.minutes_left, 7));
  file.Put(20, caller.graphics != board.graphics, graphics);
  file.Put(21, caller.page_length != board.page_length, FormatNumber(caller.page_length));
  file.Put(22, caller.expert.str() != board.expert.str(), caller.expert.str());
  file.Put(23, caller.conferences.str() != board.conferences.str(), caller.conferences.str());
  file.Put(24, caller.conference != board.conference, FormatNumber(caller.conference));
  file.Put(25, caller.doorsys_expiry_date.str() != board.doorsys_expiry_date.str(),
           caller.doorsys_expiry_date.str());
  file.Put(26, caller.user_record != board.user_record, FormatNumber(caller.user_record, 7));
  file.Put(27, caller.protocol.str() != board.protocol.str(), caller.protocol.str());
  file.Put(28, caller.uploads != board.uploads, FormatNumber(caller.uploads));
  file.Put(29, caller.downloads != board.downloads, FormatNumber(caller.downloads));
  file.Put(30, caller.downloaded_bytes != board.downloaded_bytes, FormatNumber(caller.downloaded_bytes));
  file.Put(31, caller.download_limit != board.download_limit, FormatNumber(caller.download_limit));
  return file.Bytes();
}

}  // namespace gabblebox::doorio
