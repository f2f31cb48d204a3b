#include "doorio/dropfile_dorinfo.h"

#include "doorio/dropfile_lines.h"
#include "doorio/text_items.h"

namespace gabblebox::doorio {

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
  DropFileLines file(old_bytes);
  // A line whose value the session left alone goes back as the board wrote
  // it; see WriteDoorSys.
  CallerRecord board;
  ReadDorInfo(old_bytes, board);
  for (std::size_t n = 1; n <= 5; ++n) file.Keep(n);
  file.Put(6, false, FormatNumber(ItemNumber(file.Line(6))));
  file.Keep(7);
  file.Keep(8);
  file.Put(9, caller.city.str() != board.city.str(), caller.city.str());
  // The file's own graphics mode goes back, not the session's.
  file.Put(10, false, FormatNumber(ItemNumber(file.Line(10)), 7));
  file.Put(11, caller.security != board.security, FormatNumber(caller.security));
  file.Put(12, true, FormatNumber(caller.minutes_left, 7));  // the session's own
  return file.Bytes();
}

}  // namespace gabblebox::doorio
