#pragma once
// The line opener DoorOpen uses for a remote caller: the port table set up
// from the PS2, IRQ= and ADDR=&H options, the caller's port opened on its
// device file at the speed code of the (locked) baud rate with 8N1 or 7E1,
// and clear-to-send switched on. Failures are shown on the local console in
// light red and end the program with status 1.

#include "doorio/line_opener.h"
#include "doorio/local_console.h"
#include "doorio/port_driver.h"

namespace gabblebox::doorio {

class SerialLineOpener final : public LineOpener {
 public:
  SerialLineOpener(PortDriver& driver, LocalConsole& console) : driver_(driver), console_(console) {}

  // "Not able to set new IRQ and Address" when the options give a port or
  // IRQ the table refuses; "Error N opening comm port" when the open fails.
  // Both throw DoorExit(kExitPortError). A locked rate replaces the caller's
  // baud rate in the record.
  void OpenLine(const DoorConfig& config, CallerRecord& caller) override;

 private:
  PortDriver& driver_;
  LocalConsole& console_;
};

}  // namespace gabblebox::doorio
