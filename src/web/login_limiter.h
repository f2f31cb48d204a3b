#pragma once
// Password guessing slowed down: after five wrong passwords from one address
// within a minute, that address's tries are refused for a minute, unchecked.
// Old entries are pruned whenever the limiter is asked, so nothing runs
// while nobody tries.

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace gabblebox::web {

class LoginLimiter {
 public:
  static constexpr int kMaxFailures = 5;
  static constexpr std::chrono::minutes kWindow{1};

  explicit LoginLimiter(const platform::Clock& clock) : clock_(clock) {}

  // Whether a try from `address` may be checked now. A try allowed is
  // counted as under way until Finished() is called for it, so tries sent
  // all at once cannot pass the limit while their checks run.
  bool MayTry(const std::string& address);
  void Finished(const std::string& address, bool right);

  // Addresses with anything remembered (for tests of the pruning).
  std::size_t Remembered();

 private:
  struct Record {
    std::vector<platform::MonoTime> failures;  // within the last minute
    platform::MonoTime refused_until{};
    int under_way = 0;
  };
  void Prune();

  const platform::Clock& clock_;
  std::map<std::string, Record> records_;
};

}  // namespace gabblebox::web
