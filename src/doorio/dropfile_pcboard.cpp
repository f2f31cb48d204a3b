#include "doorio/dropfile_pcboard.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "doorio/text_items.h"

namespace gabblebox::doorio {
namespace {

// Record 1, padded with NUL bytes when the file is short.
std::string Record(std::string_view bytes) {
  std::string record(bytes.substr(0, kPcBoardRecordSize));
  record.resize(kPcBoardRecordSize, '\0');
  return record;
}

std::string_view Field(const std::string& record, std::size_t offset, std::size_t length) {
  return std::string_view(record).substr(offset, length);
}

unsigned Byte(const std::string& record, std::size_t offset) {
  return static_cast<unsigned char>(record[offset]);
}

std::uint16_t U16(const std::string& record, std::size_t offset) {
  return static_cast<std::uint16_t>(Byte(record, offset) | Byte(record, offset + 1) << 8);
}

std::uint32_t U32(const std::string& record, std::size_t offset) {
  return static_cast<std::uint32_t>(U16(record, offset)) |
         static_cast<std::uint32_t>(U16(record, offset + 2)) << 16;
}

void PutU16(std::string& record, std::size_t offset, std::uint16_t v) {
  record[offset] = static_cast<char>(v & 0xff);
  record[offset + 1] = static_cast<char>(v >> 8);
}

void PutU32(std::string& record, std::size_t offset, std::uint32_t v) {
  PutU16(record, offset, static_cast<std::uint16_t>(v & 0xffff));
  PutU16(record, offset + 2, static_cast<std::uint16_t>(v >> 16));
}

float F32(const std::string& record, std::size_t offset) {
  const std::uint32_t bits = U32(record, offset);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void PutF32(std::string& record, std::size_t offset, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutU32(record, offset, bits);
}

float FlagAt(const std::string& record, std::size_t offset) {
  return ToReal32(NumberValue(Field(record, offset, 2)));
}

void ReadFlags(const std::string& record, CallerRecord& caller) {
  caller.display = FlagAt(record, 0);
  caller.printer = FlagAt(record, 2);
  caller.page_bell = FlagAt(record, 4);
  caller.caller_alarm = FlagAt(record, 6);
}

void ReadSysopRequest(char c, CallerRecord& caller) {
  if (c == 'N') caller.sysop_next = -1;
  if (c == 'X') caller.sysop_exit = -1;
}

void ReadName(std::string_view field, CallerRecord& caller) {
  caller.full_name = TrimBlanksAndNuls(field);
  SplitFullName(caller, caller.last_name);
}

// A flag as the board stores it: "-1" or "0 ".
void PutFlag(std::string& record, std::size_t offset, float v) {
  std::string text = NumberText(v, 7);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  text.resize(2, ' ');
  record.replace(offset, 2, text);
}

// The flags the session changed; the others keep the board's bytes.
void PutFlags(std::string& record, const CallerRecord& caller, const CallerRecord& board) {
  if (caller.page_bell != board.page_bell) PutFlag(record, 4, caller.page_bell);
  if (caller.caller_alarm != board.caller_alarm) PutFlag(record, 6, caller.caller_alarm);
  if (caller.display != board.display) PutFlag(record, 0, caller.display);
  if (caller.printer != board.printer) PutFlag(record, 2, caller.printer);
}

char SysopRequest(const CallerRecord& caller) {
  if (caller.sysop_exit != 0) return 'X';
  if (caller.sysop_next != 0) return 'N';
  return ' ';
}

// The old file with `record` in place of its first 128 bytes.
std::string WithRecord(std::string_view old_bytes, const std::string& record) {
  std::string out = record;
  if (old_bytes.size() > kPcBoardRecordSize) out.append(old_bytes.substr(kPcBoardRecordSize));
  return out;
}

}  // namespace

void ReadPcBoard14(std::string_view bytes, CallerRecord& caller) {
  const std::string record = Record(bytes);
  ReadFlags(record, caller);
  ReadSysopRequest(record[8], caller);
  switch (record[11]) {
    case 'Y': caller.graphics = 1; break;
    case '7': caller.graphics = 0; caller.data_bits = 7; break;
    default: caller.graphics = 0; break;
  }
  const double port_speed = NumberValue(Field(record, 13, 5));
  const std::string_view connect_text = Field(record, 18, 5);
  const double connect_speed = NumberValue(connect_text);
  const double speed = port_speed == 0 ? connect_speed : port_speed;
  caller.baud_rate = connect_text.front() == 'L' ? 1 : ToInt32(speed);
  caller.connect_baud = ToInt32(connect_speed);
  caller.user_record = U16(record, 23);
  caller.password = Field(record, 40, 12);
  caller.download_limit = U16(record, 63);
  caller.conference = static_cast<std::int16_t>(Byte(record, 65));
  ReadName(Field(record, 84, 25), caller);
  caller.minutes_allowed = static_cast<std::int16_t>(U16(record, 109));
  caller.node = static_cast<float>(Byte(record, 111));
  caller.memorized_message = static_cast<std::int32_t>(U32(record, 121));
  const char port = record[125];
  caller.port_name = std::string("COM") + port + ":";
  caller.port_number = ToReal32(NumberValue(std::string_view(&port, 1)));
  if (caller.port_name == "COM0:" || caller.port_name == "COM :") {
    caller.baud_rate = 1;
    caller.port_number = 0;
  }
}

void ReadPcBoard12(std::string_view bytes, int port, CallerRecord& caller) {
  const std::string record = Record(bytes);
  ReadFlags(record, caller);
  // The sysop-request and graphics fields are two characters wide and hold
  // one letter and a blank; the first character is what they mean.
  ReadSysopRequest(record[8], caller);
  const std::string_view speed_text = Field(record, 10, 4);
  const double speed = NumberValue(speed_text);
  caller.baud_rate = speed_text.front() == 'L' ? 1 : ToInt32(speed);
  caller.connect_baud = ToInt32(speed);
  ReadName(Field(record, 14, 27), caller);
  caller.graphics = record[56] == 'Y' ? 1 : 0;
  caller.user_record = U16(record, 70);
  const float seconds = F32(record, 76);
  caller.minutes_allowed = std::isfinite(seconds) ? ToReal32(std::floor(seconds / 60.0)) : 0;
  caller.port_name = port == 2 ? "COM2:" : "COM1:";
  caller.port_number = port == 2 ? 2 : 1;
}

// The writers put in only the fields whose values the session changed: an
// untouched field keeps the board's bytes (its " 0" flags, a sysop-request
// letter it wrote its own way).
std::string WritePcBoard14(std::string_view old_bytes, const CallerRecord& caller) {
  std::string record = Record(old_bytes);
  CallerRecord board;
  ReadPcBoard14(record, board);
  PutFlags(record, caller, board);
  if (SysopRequest(caller) != SysopRequest(board)) record[8] = SysopRequest(caller);
  const auto old_minutes = static_cast<std::int16_t>(U16(record, 78));
  PutU16(record, 78, static_cast<std::uint16_t>(ToInt16(old_minutes + static_cast<double>(caller.chat_credit))));
  if (caller.password.str() != board.password.str()) record.replace(40, 12, caller.password.str());
  if (caller.memorized_message != board.memorized_message) {
    PutU32(record, 121, static_cast<std::uint32_t>(caller.memorized_message));
  }
  return WithRecord(old_bytes, record);
}

std::string WritePcBoard12(std::string_view old_bytes, const CallerRecord& caller) {
  std::string record = Record(old_bytes);
  CallerRecord board;
  ReadPcBoard12(record, 1, board);
  PutFlags(record, caller, board);
  if (SysopRequest(caller) != SysopRequest(board)) {
    record[8] = SysopRequest(caller);
    record[9] = ' ';
  }
  // The time left is the session's own: always written.
  const double left = caller.minutes_left < 0 ? 0 : caller.minutes_left;
  PutF32(record, 76, ToReal32((left + caller.chat_credit) * 60.0));
  return WithRecord(old_bytes, record);
}

}  // namespace gabblebox::doorio
