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

std::string OpenErrorText(int code) { return "Error " + std::to_string(code) + " opening comm port"; }

}  // namespace gabblebox::doorio
