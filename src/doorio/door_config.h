#pragma once
// The door's settings from its command line and the first four lines of its
// configuration file: which drop file to read and how, the board's and the
// sysop's names, and the serial options.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gabblebox::doorio {

enum class DropFileType { kPcb14, kPcb121, kPcb122, kDoorSys, kWildcat, kRbbs, kLocal, kDoor32 };

// "PCB14", "PCB121", "PCB122", "DOORSYS", "WILDCAT", "RBBS", "LOCAL" or "DOOR32".
const char* DropFileTypeName(DropFileType type);

struct DoorConfig {
  // The first word of the command tail, upper-cased, with the blank that ended
  // it (so "LOCAL DOORCONF.CFG" names "LOCAL ").
  std::string config_file;
  std::string config_path;       // the file opened: the name as typed, found in any case
  // The DROPFILE= word's path, else line 1; once read, the file as found
  // (its name in the case it has on disk).
  std::string dropfile_path;
  std::string board_name;        // line 2
  std::string sysop_first_name;  // line 3
  std::string sysop_last_name;   // line 4
  std::string sysop_full_name;   // first + " " + last, formed when the caller is read
  DropFileType dropfile_type = DropFileType::kPcb14;
  std::string irq_text;          // "IRQ=5" as typed, or empty
  std::string address_text;      // "ADDR=&H2E8" as typed, or empty
  std::int32_t locked_baud = 0;
  int network = 0;               // 1 with file sharing or "NETWORK"
  bool ps2_ports = false;        // "PS2": the serial port table takes the PS/2 layout
  // Today's boards (option words, after the original ones): the caller on the
  // door's standard input and output ("STDIO"), a DOOR32.SYS socket taken as
  // a plain byte stream without telnet ("RAWSOCKET"), and the caller's
  // terminal speaking UTF-8 instead of the PC character set ("UTF8"), and a
  // node with no sysop's terminal whatever its standard streams are
  // ("HEADLESS": a board may start the door on a pty that nobody reads).
  bool stdio_line = false;
  bool raw_socket = false;
  bool utf8 = false;
  bool headless = false;
};

// What the command tail says, before the configuration file is read.
struct CommandTail {
  std::string config_file;  // as DoorConfig::config_file
  // The same part of the tail in the case it was typed, without the blank:
  // the name the file is opened by, since Linux file names keep their case.
  std::string config_path;
  // "DROPFILE=/bbs/node3/door32.sys", the path as typed: boards pass the
  // node's drop file on the command line (%f, {dropFilePath}), so that one
  // configuration file serves every node; it takes the place of line 1.
  std::optional<std::string> dropfile_path;
  std::string irq_text;
  std::string address_text;
  std::int32_t locked_baud = 0;
  bool ps2_ports = false;
  std::optional<DropFileType> type;  // the last type word of the table found
  bool network = false;
  bool stdio_line = false;
  bool raw_socket = false;
  bool utf8 = false;
  bool headless = false;
};

// The DROPFILE= word taken out first; then leading blanks removed, a-z
// upper-cased for the option search; the configuration file name runs to and
// includes the first blank; then each option word is searched anywhere in
// the rest, in the fixed order, and removed once found.
CommandTail ParseCommandTail(std::string_view tail);

// The type that the drop file's path implies, its letters compared without
// regard to case as DOS compared them (boards on Linux write door.sys and
// door32.sys): ends in PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, holds DORINFO,
// ends in DOOR32.SYS, later tests winning; anything else is PCB14.
DropFileType DropFileTypeFromPath(std::string_view path);

// Whether the operating system's file-sharing service is installed. Linux has
// no such service (its locks need none), so this is always false and only the
// "NETWORK" word sets the network flag.
bool FileSharingInstalled();

// The door configuration file, held open after the library's four lines so the
// program reads its own lines from where they end.
class ConfigFile {
 public:
  explicit ConfigFile(std::string_view bytes);
  bool AtEnd() const { return next_ >= lines_.size(); }
  // The next line, or nothing past the end.
  std::optional<std::string> NextLine();
  // The next line; reading past the end is a Failure.
  std::string ReadLine();
  // Lines read so far.
  std::size_t Position() const { return next_; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

}  // namespace gabblebox::doorio
