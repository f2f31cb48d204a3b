#include "doorio/dropfile_door32.h"

#include "doorio/text_items.h"

namespace gabblebox::doorio {
namespace {

// A remote line whose rate the board left out (or wrote as 0): any rate but
// 1, which means local mode to the library.
constexpr std::int32_t kUnstatedRate = 38400;

}  // namespace

void ReadDoor32(std::string_view bytes, CallerRecord& caller) {
  const auto lines = SplitLines(bytes);
  caller.comm_type = ToInt16(ItemNumber(LineAt(lines, 1)));
  caller.comm_handle = ToInt32(ItemNumber(LineAt(lines, 2)));
  caller.baud_rate = ToInt32(ItemNumber(LineAt(lines, 3)));
  caller.board_software = TrimBlanksAndNuls(LineAt(lines, 4));
  if (caller.comm_type == kCommLocal) {
    caller.baud_rate = 1;
  } else if (caller.baud_rate <= 1) {
    caller.baud_rate = kUnstatedRate;
  }
  caller.connect_baud = caller.IsLocal() ? 0 : caller.baud_rate;
  caller.port_number = 0;
  caller.user_record = ToReal32(ItemNumber(LineAt(lines, 5)));
  caller.full_name = TrimBlanksAndNuls(LineAt(lines, 6));
  caller.handle = TrimBlanksAndNuls(LineAt(lines, 7));
  if (caller.full_name.empty()) caller.full_name = caller.handle;
  SplitFullName(caller, "");
  caller.security = ToInt32(ItemNumber(LineAt(lines, 8)));
  caller.minutes_allowed = ToReal32(ItemNumber(LineAt(lines, 9)));
  // ANSI and everything above it is ANSI to the door; AVATAR is its own.
  const double emulation = ItemNumber(LineAt(lines, 10));
  caller.graphics = emulation == 2 ? 2 : (emulation >= 1 ? 1 : 0);
  caller.node = ToReal32(ItemNumber(LineAt(lines, 11)));
  caller.data_bits = 8;
  // The file has no page-bell field: the bell is on, so that a page is heard
  // on the node (the sysop turns it off with F4), as a local log-on starts.
  caller.page_bell = -1;
  caller.caller_alarm = 0;
}

bool Door32OnStandardIo(const CallerRecord& caller) {
  return caller.comm_type == kCommTelnet && (caller.comm_handle == -1 || caller.comm_handle == 0);
}

}  // namespace gabblebox::doorio
