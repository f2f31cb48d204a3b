/*
 * Keeps recent failures and running checks per address in one map: MayTry takes a place, Finished
 * gives it back with the result, and both prune what has aged out.
 */
#include "web/login_limiter.h"

#include <algorithm>

namespace gabblebox::web {

void LoginLimiter::Prune() {
  const platform::MonoTime now = clock_.Monotonic();
  for (auto it = records_.begin(); it != records_.end();) {
    Record& r = it->second;
    std::erase_if(r.failures, [&](platform::MonoTime t) { return now - t >= kWindow; });
    // A record with a check still running has to stay, or its place in the count would be lost
    // before Finished comes.
    const bool idle = r.failures.empty() && r.under_way == 0 && now >= r.refused_until;
    it = idle ? records_.erase(it) : std::next(it);
  }
}

bool LoginLimiter::MayTry(const std::string& address) {
  Prune();
  const platform::MonoTime now = clock_.Monotonic();
  Record& r = records_[address];
  if (now < r.refused_until) return false;
  // Running checks count like failures: with 3 failures and 2 under way the sum is 5, and the next
  // try is refused.
  if (static_cast<int>(r.failures.size()) + r.under_way >= kMaxFailures) return false;
  ++r.under_way;
  return true;
}

void LoginLimiter::Finished(const std::string& address, bool right) {
  Record& r = records_[address];
  if (r.under_way > 0) --r.under_way;
  const platform::MonoTime now = clock_.Monotonic();
  if (right) {
    r.failures.clear();
  } else {
    r.failures.push_back(now);
    if (static_cast<int>(r.failures.size()) >= kMaxFailures) r.refused_until = now + kWindow;
  }
  Prune();
}

std::size_t LoginLimiter::Remembered() {
  Prune();
  return records_.size();
}

}  // namespace gabblebox::web
