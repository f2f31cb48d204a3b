#include "doorio/door_open.h"

#include <cerrno>

#include "doorio/door_exit.h"
#include "doorio/dropfile.h"
#include "doorio/local_logon.h"
#include "doorio/time_left.h"
#include "platform/files.h"

namespace gabblebox::doorio {
namespace {

// The rate of a caller on standard I/O whose drop file gives none: any rate
// but 1, which means a local session.
constexpr std::int32_t kStandardIoRate = 38400;

constexpr const char* kExampleLines[] = {
    "Example: DOOR DOORCONF.CFG        (for local or remote use)",
    "         DOOR DOORCONF.CFG LOCAL  (for local mode use)",
};

[[noreturn]] void UsageError(LocalConsole& console, const std::string& message) {
  console.Write(message, kLightRed, true);
  for (const char* line : kExampleLines) console.Write(line, kYellow, true);
  throw DoorExit(kExitUsage, message);
}

[[noreturn]] void MissingFile(LocalConsole& console, const std::string& message, const std::string& detail) {
  console.Write(message, kLightRed, true);
  throw DoorExit(kExitMissingFile, message, detail);
}

void SetSessionDefaults(DoorSession& session) {
  session.input_colour = 11;
  session.echo_mask.clear();
  session.inactivity_limit_seconds = 300;
  session.accepted_characters = AllCharactersButNul();
  session.chat_characters = AllCharactersButNul();
  session.missing_file_text = "File not found - Please report to sysop!";
}

// `named_by` says where the drop file's path came from, for the message
// when it is not there.
void ReadCaller(DoorConfig& config, DoorOpenSeams& seams, CallerRecord& caller, const std::string& named_by) {
  caller.data_bits = 8;
  config.sysop_full_name = config.sysop_first_name + " " + config.sysop_last_name;
  // A path that exists but cannot be read (a directory, no permission) is as
  // good as missing: there is nothing to fill the record from. The file as
  // found is the one written back at the close.
  config.dropfile_path = platform::FileInAnyCase(config.dropfile_path);
  const auto bytes = platform::ReadWholeFile(config.dropfile_path);
  if (!bytes) {
    const int error = errno;
    const std::string what = config.dropfile_path.empty() ? "no drop file is named"
                                                           : platform::CannotReadText(config.dropfile_path, error);
    MissingFile(seams.console, "Could not find ( " + config.dropfile_path + " )!",
                what + "; " + named_by +
                    " names it: give the path the board writes the node's drop file at (a full path, or one "
                    "from the directory the door is started in), or have the board pass it as DROPFILE=<path>");
  }
  ReadDropFileBytes(config.dropfile_type, *bytes, caller);
  // With STDIO the sysop has said where the caller is: on standard input and
  // output, whatever the drop file says of the line (a board that runs its
  // doors on standard I/O may write comm type 0 or COM0:, "no port").
  if (config.stdio_line && caller.IsLocal()) {
    caller.baud_rate = caller.connect_baud > 1 ? caller.connect_baud : kStandardIoRate;
  }
  if (!caller.IsLocal() && seams.line) seams.line->OpenLine(config, caller);
  StartCallerClock(config, seams.clock.Now(), caller);
}

}  // namespace

std::string CommandTailFromArgs(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

DoorStart DoorOpen(std::string_view command_tail, DoorOpenSeams& seams) {
  DoorStart start;
  DoorConfig& config = start.config;
  const CommandTail tail = ParseCommandTail(command_tail);
  config.config_file = tail.config_file;
  if (config.config_file.empty()) UsageError(seams.console, "No configuration file given!");
  if (config.config_file == "LOCAL") {
    UsageError(seams.console, "Must still include a configuration file for local mode use!");
  }
  const std::string config_path = platform::FileInAnyCase(tail.config_path);
  const auto config_bytes = platform::ReadWholeFile(config_path);
  if (!config_bytes) {
    const int error = errno;
    // Named as typed (with the blank that ended it), not upper-cased.
    const std::string typed = tail.config_path + (config.config_file.ends_with(' ') ? " " : "");
    MissingFile(seams.console, "Configuration file ( " + typed + " ) not found!",
                platform::CannotReadText(config_path, error) +
                    "; the first word of the command line is the door configuration file: give its path "
                    "from the directory the door is started in, or a full path");
  }

  config.config_path = config_path;
  // A file shorter than the library's four lines gives empty lines for the
  // rest; the program then finds no lines of its own.
  start.config_file = ConfigFile(*config_bytes);
  const std::string line_1 = start.config_file.NextLine().value_or("");
  config.dropfile_path = tail.dropfile_path.value_or(line_1);
  config.board_name = start.config_file.NextLine().value_or("");
  config.sysop_first_name = start.config_file.NextLine().value_or("");
  config.sysop_last_name = start.config_file.NextLine().value_or("");

  config.dropfile_type = DropFileTypeFromPath(config.dropfile_path);
  config.irq_text = tail.irq_text;
  config.address_text = tail.address_text;
  config.ps2_ports = tail.ps2_ports;
  config.stdio_line = tail.stdio_line;
  config.raw_socket = tail.raw_socket;
  config.utf8 = tail.utf8;
  config.headless = tail.headless;
  config.locked_baud = tail.locked_baud;
  if (tail.type) config.dropfile_type = *tail.type;
  config.network = FileSharingInstalled() || tail.network ? 1 : 0;

  SetSessionDefaults(start.session);
  start.session.status_line_mode = seams.status_line_mode;
  const platform::WallTime now = seams.clock.Now();
  start.caller.time_on = ClockText(now);

  if (config.dropfile_type == DropFileType::kLocal) {
    LocalLogOn(config, now, seams.ask_local_log_on ? &seams.console : nullptr, start.caller);
  } else {
    ReadCaller(config, seams, start.caller,
               tail.dropfile_path ? std::string("the command line's DROPFILE=") : "line 1 of " + config_path);
  }
  start.session.current_foreground = 7;
  start.caller.chat_credit = 0;
  return start;
}

}  // namespace gabblebox::doorio
