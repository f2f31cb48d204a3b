#include "platform/serial_device_path.h"

#include <cstdlib>

namespace gabblebox::platform {

EnvironmentLookup ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::string SerialDeviceVariable(int port) { return "NATTERPORT_COM" + std::to_string(port); }

std::string SerialDevicePath(int port, const EnvironmentLookup& environment) {
  const std::string name = SerialDeviceVariable(port);
  if (environment) {
    if (std::optional<std::string> path = environment(name); path && !path->empty()) return *path;
  }
  return "/dev/ttyS" + std::to_string(port - 1);
}

}  // namespace gabblebox::platform
