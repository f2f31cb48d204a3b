#include "doorio/serial_line_opener.h"

#include <string>

#include "doorio/caller_record.h"
#include "doorio/door_config.h"
#include "doorio/door_exit.h"
#include "doorio/pc_colours.h"
#include "platform/serial_codes.h"

namespace gabblebox::doorio {
namespace {

// What the driver's code says, when the device itself was not the reason.
std::string SettingsRefusal(int code) {
  switch (code) {
    case platform::kSerialBadPort: return "there is no such port (1 to 16)";
    case platform::kSerialBadSpeed: return "the rate is not one the serial driver takes";
    default: return "the line settings are out of range";
  }
}

}  // namespace

void SerialLineOpener::OpenLine(const DoorConfig& config, CallerRecord& caller) {
  const int port = static_cast<int>(caller.port_number);
  if (config.ps2_ports) driver_.Table().UsePs2Layout();
  if (ApplyPortOptions(driver_.Table(), port, config.irq_text, config.address_text) !=
      platform::kSerialOk) {
    const std::string text = "Not able to set new IRQ and Address";
    console_.Write(text, kLightRed, true);
    throw DoorExit(kExitPortError, text);
  }
  const PortSettings settings = PortSettingsFor(caller.baud_rate, config.locked_baud,
                                                static_cast<int>(caller.data_bits));
  if (config.locked_baud != 0) caller.baud_rate = config.locked_baud;
  int code = driver_.Open(port, settings);
  if (code == platform::kSerialOk) code = driver_.Line().SetClearToSend(true);
  if (code != platform::kSerialOk) {
    driver_.Close();
    const std::string text = OpenErrorText(code);
    console_.Write(text, kLightRed, true);
    // The device, the reason and what to do go with the exception, for
    // standard error; the caller and the local screen get the driver's text.
    std::string detail = driver_.OpenFailureDetail(port);
    if (detail.empty()) {
      detail = "serial port " + std::to_string(port) + " at " + std::to_string(caller.baud_rate) +
               " bits per second: " + SettingsRefusal(code) + "; check the drop file's port and rate lines";
    }
    throw DoorExit(kExitPortError, text, detail);
  }
}

}  // namespace gabblebox::doorio
