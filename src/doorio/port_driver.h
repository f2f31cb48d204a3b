#pragma once
// The serial port as the door asks for it: a port number from the table and
// the driver's speed code and framing, checked in the driver's order and then
// opened on the port's device file. The line itself (rings, carrier, waits)
// is the SerialLine underneath, which the library's operations use directly.

#include <string>

#include "doorio/port_table.h"
#include "doorio/serial_speed.h"
#include "platform/serial_device_path.h"
#include "platform/serial_line.h"

namespace gabblebox::doorio {

class PortDriver {
 public:
  explicit PortDriver(platform::EnvironmentLookup environment);

  PortTable& Table() { return table_; }
  const PortTable& Table() const { return table_; }

  // kSerialBadPort for a port outside 1-16; the settings' codes of
  // CheckPortSettings; then the line's own codes for the device
  // (kSerialBadPort when it cannot be opened, kSerialBadSpeed when it does
  // not take the speed).
  int Open(int port, const PortSettings& settings);
  void Close() { line_.Close(); }
  int Reopen() { return line_.Reopen(); }

  // Why the last Open of `port` failed on its device, for the sysop: "serial
  // port 1 is /dev/ttyUSB0 (from NATTERPORT_COM1): No such file or
  // directory; set NATTERPORT_COM1 ...". Empty when the device was not the
  // reason (a port or speed the driver refused first).
  std::string OpenFailureDetail(int port) const;

  int Port() const { return port_; }
  const PortSettings& Settings() const { return settings_; }
  platform::SerialLine& Line() { return line_; }
  const platform::SerialLine& Line() const { return line_; }

 private:
  platform::EnvironmentLookup environment_;
  PortTable table_;
  platform::SerialLine line_;
  int port_ = 0;
  PortSettings settings_;
};

// "Error -2 opening comm port": the code with its sign and no blank.
std::string OpenErrorText(int code);

}  // namespace gabblebox::doorio
