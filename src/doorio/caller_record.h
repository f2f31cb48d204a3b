#pragma once
// The caller and the line, as the board's drop file describes them. One
// record per session, filled at start-up and written back at the end.
//
// Board flags use -1 for on and 0 for off. Numbers keep the widths the drop
// files give them: 16- and 32-bit integers, 32-bit reals (float) and 64-bit
// reals (double) for byte totals.

#include <cstdint>
#include <string>

#include "doorio/fixed_text.h"

namespace gabblebox::doorio {

struct CallerRecord {
  std::string full_name;
  std::string first_name;
  std::string last_name;
  FixedText<24> city;
  FixedText<12> password;
  FixedText<13> data_phone;
  FixedText<13> home_phone;
  FixedText<20> last_date_on;
  FixedText<5> last_time_on;        // no reader fills it
  FixedText<1> expert;              // "Y" expert, "N" novice
  FixedText<5> protocol;
  FixedText<10> callinfo_line_21;   // carried over for the CALLINFO.BBS write-back
  std::int32_t security = 0;
  std::int16_t times_on = 0;
  std::int16_t page_length = 0;
  std::int16_t uploads = 0;
  std::int16_t downloads = 0;
  double bytes_left = 0;            // no reader fills it
  FixedText<20> expiry_date;        // no reader fills it
  FixedText<10> doorsys_expiry_date;
  FixedText<50> conferences;
  std::int16_t conference = 0;
  double downloaded_bytes = 0;
  double uploaded_bytes = 0;        // no reader fills it
  double download_limit = 0;
  FixedText<5> time_on;             // hh:mm at start, or CALLINFO.BBS line 10
  std::int16_t callinfo_line_9 = 0;   // CALLINFO.BBS lines carried over
  std::int16_t callinfo_line_13 = 0;
  double callinfo_line_14 = 0;
  std::int16_t callinfo_line_24 = 0;
  std::int32_t memorized_message = 0;
  float user_record = 0;
  std::int32_t baud_rate = 0;       // 1 means local mode: no serial port
  std::int32_t connect_baud = 0;    // 0 in local mode
  float port_number = 0;            // 1-8, 0 when none
  std::string port_name;            // "COM" + digit + ":", PCBoard types only
  float graphics = 0;               // 0 none, 1 ANSI, 2 AVATAR
  float data_bits = 0;              // 8, or 7 (seven data bits, even parity)
  float node = 0;
  float minutes_allowed = 0;        // minutes left when the door started
  float end_minute = 0;             // minute of day when time runs out; not reduced mod 1440
  float minutes_left = 0;           // last DoorTimeLeft result
  std::string time_entered;         // hh:mm at which the door started
  float display = 0;
  float printer = 0;
  float page_bell = 0;
  float caller_alarm = 0;
  float sysop_next = 0;
  float sysop_exit = 0;
  float caller_is_sysop = 0;        // 1 or 0
  float chat_credit = 0;            // minutes to give back for the sysop's chat
  // DOOR32.SYS's line: comm type (0 local, 1 serial, 2 telnet) and the
  // descriptor the door inherits; -1 when the drop file has none.
  int comm_type = -1;
  long comm_handle = -1;
  // DOOR32.SYS's board software (line 4) and the caller's handle (line 7),
  // for the sysop's checks; empty for the other drop files.
  std::string board_software;
  std::string handle;

  bool IsLocal() const { return baud_rate == 1; }
};

// Splits a full name at its first blank. Without a blank the whole name is
// the first name and the last name is set to `last_without_blank`, which
// differs between the drop-file families.
void SplitFullName(CallerRecord& caller, const std::string& last_without_blank);

}  // namespace gabblebox::doorio
