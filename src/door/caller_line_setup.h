#pragma once
// Where the caller is: the serial port the drop file names (as the library
// opens it), a socket or serial descriptor a board hands over in
// DOOR32.SYS, or the door's own standard input and output ("STDIO", or a
// DOOR32.SYS telnet line with handle -1 or 0). It opens the line during
// DoorOpen and then gives the door its RemoteLine.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <sys/types.h>

#include "doorio/line_opener.h"
#include "doorio/local_console.h"
#include "doorio/port_driver.h"
#include "doorio/remote_line.h"
#include "doorio/serial_line_opener.h"
#include "platform/serial_device_path.h"
#include "platform/stream_line.h"
#include "platform/terminal_mode.h"

namespace gabblebox::door {

// The serial ports' device files, with the ones a DOOR32.SYS handle stands
// for put in front of the process's environment.
class PortEnvironment {
 public:
  platform::EnvironmentLookup Lookup();
  void Set(const std::string& name, const std::string& value) { overrides_[name] = value; }

 private:
  std::map<std::string, std::string> overrides_;
};

class CallerLineSetup final : public doorio::LineOpener {
 public:
  CallerLineSetup(doorio::PortDriver& driver, PortEnvironment& ports, doorio::LocalConsole& console);
  ~CallerLineSetup() override;

  void OpenLine(const doorio::DoorConfig& config, doorio::CallerRecord& caller) override;
  // The caller's line once opened; a serial line otherwise (unused locally).
  doorio::RemoteLine* Line();

 private:
  [[noreturn]] void Refuse(const std::string& message);
  void OpenStream(int in_fd, int out_fd, bool telnet, bool utf8);

  PortEnvironment& ports_;
  doorio::LocalConsole& console_;
  doorio::SerialLineOpener serial_;
  doorio::SerialRemoteLine serial_remote_;
  std::optional<platform::TerminalModeGuard> raw_;
  std::unique_ptr<platform::StreamFilter> telnet_;
  std::unique_ptr<platform::StreamFilter> utf8_;
  std::unique_ptr<platform::StreamLine> stream_;
  std::unique_ptr<doorio::StreamRemoteLine> stream_remote_;
};

// Where a command line puts the caller, looked at before start-up without
// reporting anything (DoorOpen does that), so that the sysop's screen is
// never set up on the caller's line: on the door's standard input and output
// ("STDIO", or a DOOR32.SYS telnet line with handle -1 or 0), or on a
// terminal device (a serial port's device file, a DOOR32.SYS serial handle).
struct CallerPlace {
  bool standard_io = false;
  std::optional<dev_t> terminal;
};
CallerPlace FindCallerPlace(const std::string& command_tail, const platform::EnvironmentLookup& environment);

}  // namespace gabblebox::door
