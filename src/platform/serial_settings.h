#pragma once
// The settings a serial line is opened with.

namespace gabblebox::platform {

// Parity: 0 none, 1 odd, 2 even, 3 mark, 4 space. Speed in bits per second.
struct LineSettings {
  int bits_per_second = 2400;
  int parity = 0;
  int stop_bits = 1;
  int data_bits = 8;

  bool operator==(const LineSettings&) const = default;
};

}  // namespace gabblebox::platform
