#include "doorio/port_driver.h"

#include <utility>

#include "platform/serial_codes.h"

namespace gabblebox::doorio {

PortDriver::PortDriver(platform::EnvironmentLookup environment)
    : environment_(std::move(environment)) {}

int PortDriver::Open(int port, const PortSettings& settings) {
  if (!table_.ReadPortAddress(port)) return platform::kSerialBadPort;
  if (const int code = CheckPortSettings(settings); code != platform::kSerialOk) return code;
  const int code =
      line_.Open(platform::SerialDevicePath(port, environment_), LineSettingsFor(settings));
  if (code == platform::kSerialOk) {
    port_ = port;
    settings_ = settings;
  }
  return code;
}

std::string PortDriver::OpenFailureDetail(int port) const {
  std::string reason = line_.OpenFailure();
  if (reason.empty()) return reason;
  const std::string device = platform::SerialDevicePath(port, environment_);
  if (reason.starts_with(device + ": ")) reason.erase(0, device.size() + 2);
  const std::string variable = platform::SerialDeviceVariable(port);
  const bool chosen = environment_ && environment_(variable).value_or("") != "";
  std::string detail = "serial port " + std::to_string(port) + " is " + device + " (" +
                       (chosen ? "from " + variable : variable + " is not set") + "): " + reason;
  if (reason == "speed not taken") return detail + "; give the rate it takes as LOCKED:<rate>";
  return detail + "; set " + variable +
         " to the caller's serial device, or give the option word STDIO when the board passes the caller on "
         "standard input and output";
}

std::string OpenErrorText(int code) { return "Error " + std::to_string(code) + " opening comm port"; }

}  // namespace gabblebox::doorio
