#pragma once
// Speed codes and line settings as the driver is asked for them. A speed code
// is the speed in bits per second, except that the three speeds above 32767
// are written as minus the speed divided by 100 (38400 is -384) so that every
// code fits in 16 signed bits.

#include <array>
#include <optional>

#include "platform/serial_settings.h"

namespace gabblebox::doorio {

// The only codes the driver accepts.
inline constexpr std::array<int, 18> kAcceptedSpeedCodes = {
    50, 75, 110, 134, 150, 300, 600, 1200, 1800, 2000, 2400, 4800, 9600, 14400, 19200, -384, -576, -1152};

// The code for a baud rate: 38400, 76800 and 115200 get their short forms,
// every other rate is its own code. 57600 and 76800 therefore become codes
// the driver does not accept.
int SpeedCodeForBaud(long baud);

// Bits per second of an accepted code.
std::optional<int> BitsPerSecondForSpeedCode(int code);

// What the door opens the port with. Parity 0 none, 1 odd, 2 even, 3 mark, 4 space.
struct PortSettings {
  int speed_code = 2400;
  int parity = 0;
  int stop_bits = 1;
  int data_bits = 8;
  bool operator==(const PortSettings&) const = default;
};

// The locked rate, when not 0, in place of the caller's baud rate; 8 data
// bits, no parity and 1 stop bit, or 7 data bits with even parity for a
// caller record with 7 data bits.
PortSettings PortSettingsFor(long baud, long locked_baud, int caller_data_bits);

// The driver's checks in its order: kSerialBadSpeed, kSerialBadParity,
// kSerialBadStopBits, kSerialBadDataBits, or kSerialOk.
int CheckPortSettings(const PortSettings& s);

// The line settings of checked port settings.
platform::LineSettings LineSettingsFor(const PortSettings& s);

}  // namespace gabblebox::doorio
