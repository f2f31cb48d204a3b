#include "doorio/serial_speed.h"

#include <algorithm>

#include "platform/serial_codes.h"

namespace gabblebox::doorio {

int SpeedCodeForBaud(long baud) {
  switch (baud) {
    case 38400: return -384;
    case 76800: return -768;
    case 115200: return -1152;
    default: break;
  }
  // A rate beyond any code cannot be an accepted one: 0 stands for it.
  return baud >= -1000000 && baud <= 1000000 ? static_cast<int>(baud) : 0;
}

std::optional<int> BitsPerSecondForSpeedCode(int code) {
  if (std::find(kAcceptedSpeedCodes.begin(), kAcceptedSpeedCodes.end(), code) ==
      kAcceptedSpeedCodes.end()) {
    return std::nullopt;
  }
  return code < 0 ? -code * 100 : code;
}

PortSettings PortSettingsFor(long baud, long locked_baud, int caller_data_bits) {
  PortSettings s;
  s.speed_code = SpeedCodeForBaud(locked_baud != 0 ? locked_baud : baud);
  if (caller_data_bits == 7) {
    s.data_bits = 7;
    s.parity = 2;
  }
  return s;
}

int CheckPortSettings(const PortSettings& s) {
  if (!BitsPerSecondForSpeedCode(s.speed_code)) return platform::kSerialBadSpeed;
  if (s.parity < 0 || s.parity > 4) return platform::kSerialBadParity;
  if (s.stop_bits < 1 || s.stop_bits > 2) return platform::kSerialBadStopBits;
  if (s.data_bits < 5 || s.data_bits > 8) return platform::kSerialBadDataBits;
  return platform::kSerialOk;
}

platform::LineSettings LineSettingsFor(const PortSettings& s) {
  return {BitsPerSecondForSpeedCode(s.speed_code).value_or(0), s.parity, s.stop_bits, s.data_bits};
}

}  // namespace gabblebox::doorio
