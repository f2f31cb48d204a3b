#pragma once
// The session's one random generator. It yields reals 0 <= r < 1 as 32-bit
// floats (24 random bits, so never 1), and the whole-number rules built on
// them: 1..n is floor(r*n)+1, 0..n-1 is floor(r*n), odds of 1 in N are met
// when floor(r*N) is 0. The products are taken in double so that a large n
// can never round r*n up to n.

#include <cstdint>

namespace gabblebox::platform {

class Clock;

class Random {
 public:
  explicit Random(std::uint64_t seed);
  // Seeded from the time of day, as a session does unless a seed is given.
  static Random FromTimeOfDay(const Clock& clock);

  float Real();
  // 1..n; 1 when n < 1 (callers guard empty ranges).
  long Whole(long n) { return Below(n) + 1; }
  // 0..n-1; 0 when n < 1.
  long Below(long n);
  // True with chance 1 in n for n >= 1, and always for n < 1.
  bool Odds(double n);

 private:
  std::uint64_t NextBits();
  std::uint64_t state_;
};

}  // namespace gabblebox::platform
