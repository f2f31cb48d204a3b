#pragma once
// DOOR32.SYS, the drop file of boards that start native doors on a telnet
// socket, a serial line or standard I/O. Eleven lines: comm type (0 local,
// 1 serial, 2 telnet), the comm or socket handle, the baud rate, the board
// software's name and version, the user record, the real name, the handle,
// the security level, the minutes left, the emulation (0 ASCII, 1 ANSI,
// 2 AVATAR, 3 RIP, 4 max graphics) and the node. Boards do not read it back,
// so there is no writer. A short file reads as if its missing lines were
// empty; LF-only files read as CR LF ones.

#include <string_view>

#include "doorio/caller_record.h"

namespace gabblebox::doorio {

inline constexpr int kCommLocal = 0;
inline constexpr int kCommSerial = 1;
inline constexpr int kCommTelnet = 2;

void ReadDoor32(std::string_view bytes, CallerRecord& caller);

// A telnet line whose handle is -1 or 0: boards on Linux write these for a
// door they start with the caller on its standard input and output.
bool Door32OnStandardIo(const CallerRecord& caller);

}  // namespace gabblebox::doorio
