#pragma once
// How the drop-file readers open the caller's serial line. The serial driver
// implements this; start-up only says when and with which settings.

namespace gabblebox::doorio {

struct CallerRecord;
struct DoorConfig;

class LineOpener {
 public:
  virtual ~LineOpener() = default;
  // Opens the port of caller.port_number at caller.baud_rate, using the IRQ
  // and address texts, the locked baud rate and the PS/2 table choice of
  // `config`. May change the baud rate (a locked rate replaces it). Ends the
  // program with a DoorExit when the port cannot be opened.
  virtual void OpenLine(const DoorConfig& config, CallerRecord& caller) = 0;
};

}  // namespace gabblebox::doorio
