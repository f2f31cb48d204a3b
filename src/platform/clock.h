#pragma once
// The one source of time. Waits use Monotonic(); displayed times and the
// board's minute-of-day arithmetic use Now(). Code is handed a Clock and never
// reads a clock of its own, so tests run whole sessions in virtual time.

#include <chrono>

namespace gabblebox::platform {

using MonoTime = std::chrono::steady_clock::time_point;
using Seconds = std::chrono::duration<double>;

// Local date and time of day, to the hundredth of a second.
struct WallTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;

  double SecondsSinceMidnight() const {
    return hour * 3600.0 + minute * 60.0 + second + hundredths / 100.0;
  }
  int MinuteOfDay() const { return hour * 60 + minute; }
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual MonoTime Monotonic() const = 0;
  virtual WallTime Now() const = 0;
};

class SystemClock final : public Clock {
 public:
  MonoTime Monotonic() const override;
  WallTime Now() const override;
};

// Virtual time for tests: both the monotonic and the wall time move only when
// Advance() is called, and move together.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(WallTime start = {2026, 1, 1, 12, 0, 0, 0});
  MonoTime Monotonic() const override { return mono_; }
  WallTime Now() const override;
  void Advance(std::chrono::nanoseconds d);
  void AdvanceTo(MonoTime t) {
    if (t > mono_) Advance(t - mono_);
  }
  void SetNow(WallTime w);

 private:
  MonoTime mono_{};
  // Wall time as nanoseconds since 0000-01-01 00:00 local of the start day,
  // kept as days and time of day so that midnight rolls the date.
  WallTime start_;
  std::chrono::nanoseconds since_start_{0};
};

}  // namespace gabblebox::platform
