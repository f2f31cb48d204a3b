#include "doorio/dropfile_callinfo.h"

#include "doorio/dropfile_lines.h"
#include "doorio/text_items.h"

namespace gabblebox::doorio {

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
  DropFileLines file(old_bytes);
  // A line whose value the session left alone goes back as the board wrote
  // it; see WriteDoorSys.
  CallerRecord board;
  ReadCallInfo(old_bytes, board);
  file.Put(1, caller.full_name != board.full_name, caller.full_name);
  file.Keep(2);
  file.Put(3, caller.city.str() != board.city.str(), caller.city.str());
  file.Put(4, caller.security != board.security, FormatNumber(caller.security));
  file.Put(5, true, FormatNumber(caller.minutes_left, 7));  // the session's own
  file.Put(6, caller.graphics != board.graphics, caller.graphics == 1 ? "COLOR" : "MONO");
  file.Put(7, caller.password.str() != board.password.str(), caller.password.str());
  file.Put(8, caller.user_record != board.user_record, FormatNumber(caller.user_record, 7));
  file.Put(9, caller.callinfo_line_9 != board.callinfo_line_9, FormatNumber(caller.callinfo_line_9));
  file.Put(10, caller.time_on.str() != board.time_on.str(), caller.time_on.str());
  file.Keep(11);
  file.Put(12, caller.conferences.str() != board.conferences.str(), caller.conferences.str());
  file.Put(13, caller.callinfo_line_13 != board.callinfo_line_13, FormatNumber(caller.callinfo_line_13));
  file.Put(14, caller.callinfo_line_14 != board.callinfo_line_14, FormatNumber(caller.callinfo_line_14));
  file.Put(15, caller.download_limit != board.download_limit, FormatNumber(caller.download_limit));
  file.Put(16, caller.downloaded_bytes != board.downloaded_bytes, FormatNumber(caller.downloaded_bytes));
  file.Put(17, caller.home_phone.str() != board.home_phone.str(), caller.home_phone.str());
  file.Put(18, caller.last_date_on.str() != board.last_date_on.str(), caller.last_date_on.str());
  file.Put(19, caller.expert.str() != board.expert.str(), caller.expert.str() == "N" ? "NOVICE" : "EXPERT");
  file.Put(20, caller.protocol.str() != board.protocol.str(), caller.protocol.str());
  file.Put(21, caller.callinfo_line_21.str() != board.callinfo_line_21.str(), caller.callinfo_line_21.str());
  file.Put(22, caller.times_on != board.times_on, FormatNumber(caller.times_on));
  file.Put(23, caller.page_length != board.page_length, FormatNumber(caller.page_length));
  file.Put(24, caller.callinfo_line_24 != board.callinfo_line_24, FormatNumber(caller.callinfo_line_24));
  file.Put(25, caller.uploads != board.uploads, FormatNumber(caller.uploads));
  file.Put(26, caller.downloads != board.downloads, FormatNumber(caller.downloads));
  file.Put(27, caller.data_bits != board.data_bits, NumberText(caller.data_bits, 7));
  // The call's own mode as the board gave it: a session that went on
  // locally after the caller hung up was still the board's remote call.
  file.Put(28, false, board.IsLocal() ? "LOCAL" : "REMOTE");
  // Line 29 and every further line stay as read, however many there are.
  return file.Bytes();
}

}  // namespace gabblebox::doorio
