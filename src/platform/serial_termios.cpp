#include "platform/serial_termios.h"

#include <sys/ioctl.h>

namespace gabblebox::platform {

std::optional<LineTermios> ReadLineTermios(int fd) {
  LineTermios t{};
  if (ioctl(fd, TCGETS2, &t) != 0) return std::nullopt;
  return t;
}

bool WriteLineTermios(int fd, const LineTermios& t) { return ioctl(fd, TCSETS2, &t) == 0; }

unsigned SpeedFlagFor(int bits_per_second) {
  switch (bits_per_second) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return BOTHER;
  }
}

LineTermios OpenLineTermios(const LineTermios& found, const LineSettings& s, bool rts_cts) {
  LineTermios t = found;
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXON | IXOFF |
                 IXANY | INPCK | IMAXBEL);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN | TOSTOP);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;

  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT) | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS |
                 HUPCL);
  const unsigned speed = SpeedFlagFor(s.bits_per_second);
  t.c_cflag |= speed | CREAD;  // input speed 0 in the upper field: same as output
  t.c_ispeed = t.c_ospeed = static_cast<speed_t>(s.bits_per_second);

  static constexpr unsigned kSize[] = {CS5, CS6, CS7, CS8};
  if (s.data_bits >= 5 && s.data_bits <= 8) t.c_cflag |= kSize[s.data_bits - 5];
  switch (s.parity) {
    case 1: t.c_cflag |= PARENB | PARODD; break;
    case 2: t.c_cflag |= PARENB; break;
    case 3: t.c_cflag |= PARENB | CMSPAR | PARODD; break;  // mark: the bit always 1
    case 4: t.c_cflag |= PARENB | CMSPAR; break;           // space: the bit always 0
    default: break;
  }
  if (s.stop_bits == 2) t.c_cflag |= CSTOPB;
  if (rts_cts) t.c_cflag |= CRTSCTS;
  return t;
}

LineTermios RestoredLineTermios(const LineTermios& found) {
  LineTermios t = found;
  t.c_cflag &= ~HUPCL;
  return t;
}

}  // namespace gabblebox::platform
