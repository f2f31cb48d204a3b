#pragma once
// Result codes of the serial port driver; 0 is success. The numbers are the
// ones the door shows the sysop ("Error -2 opening comm port"), so they stay
// as they are.

namespace gabblebox::platform {

inline constexpr int kSerialOk = 0;
inline constexpr int kSerialBadPort = -1;      // port number outside 1-16, or no usable device
inline constexpr int kSerialBadSpeed = -2;     // speed not in the accepted list
inline constexpr int kSerialBadParity = -3;    // parity above 4
inline constexpr int kSerialBadStopBits = -4;  // stop bits outside 1-2
inline constexpr int kSerialBadDataBits = -5;  // data bits outside 5-8
inline constexpr int kSerialNotOpen = -7;      // the port is not open
inline constexpr int kSerialNoRoom = -8;       // the text does not fit in the output buffer
inline constexpr int kSerialBadIrq = -14;      // IRQ above 15

}  // namespace gabblebox::platform
