#pragma once
// Which device file serial port N is: the path in NATTERPORT_COM<N> when that
// is set (NATTERPORT_COM2=/dev/ttyUSB0), otherwise /dev/ttyS<N-1>. The
// environment comes in as a lookup so that tests can hand in their own.

#include <functional>
#include <optional>
#include <string>

namespace gabblebox::platform {

using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process's own environment; made once where the program starts.
EnvironmentLookup ProcessEnvironment();

std::string SerialDevicePath(int port, const EnvironmentLookup& environment);

// "NATTERPORT_COM2": the variable that names port N's device.
std::string SerialDeviceVariable(int port);

}  // namespace gabblebox::platform
