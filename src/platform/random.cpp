#include "platform/random.h"

#include <cmath>

#include "platform/clock.h"

namespace gabblebox::platform {

Random::Random(std::uint64_t seed) : state_(seed) {}

Random Random::FromTimeOfDay(const Clock& clock) {
  const WallTime w = clock.Now();
  return Random(static_cast<std::uint64_t>(w.SecondsSinceMidnight() * 100.0) ^
                (static_cast<std::uint64_t>(w.day) << 32));
}

// SplitMix64: small, fast, and every seed gives a full-period sequence.
std::uint64_t Random::NextBits() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

float Random::Real() {
  return static_cast<float>(NextBits() >> 40) * (1.0f / 16777216.0f);
}

long Random::Below(long n) {
  if (n < 1) {
    Real();  // keep the sequence the same length whatever n is
    return 0;
  }
  return static_cast<long>(std::floor(static_cast<double>(Real()) * static_cast<double>(n)));
}

bool Random::Odds(double n) {
  const double r = static_cast<double>(Real());
  // For 0 <= n < 1 the product's floor is 0 anyway; a negative n would floor to -1.
  return n < 1 || std::floor(r * n) == 0.0;
}

}  // namespace gabblebox::platform
