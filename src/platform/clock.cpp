#include "platform/clock.h"

#include <ctime>

namespace gabblebox::platform {
namespace {

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace

MonoTime SystemClock::Monotonic() const { return std::chrono::steady_clock::now(); }

WallTime SystemClock::Now() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  return WallTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min,         tm.tm_sec,      static_cast<int>(ts.tv_nsec / 10'000'000)};
}

FakeClock::FakeClock(WallTime start) : start_(start) {}

void FakeClock::Advance(std::chrono::nanoseconds d) {
  mono_ += d;
  since_start_ += d;
}

void FakeClock::SetNow(WallTime w) {
  start_ = w;
  since_start_ = std::chrono::nanoseconds{0};
}

WallTime FakeClock::Now() const {
  using namespace std::chrono;
  const long long start_cs =
      static_cast<long long>(start_.SecondsSinceMidnight() * 100.0 + 0.5);
  const long long total_cs = start_cs + duration_cast<milliseconds>(since_start_).count() / 10;
  const long long per_day = 24LL * 3600 * 100;
  const long long day_offset = total_cs / per_day;
  long long cs = total_cs % per_day;
  WallTime w;
  CivilFromDays(DaysFromCivil(start_.year, start_.month, start_.day) + day_offset, w.year,
                w.month, w.day);
  w.hour = static_cast<int>(cs / 360000);
  cs %= 360000;
  w.minute = static_cast<int>(cs / 6000);
  cs %= 6000;
  w.second = static_cast<int>(cs / 100);
  w.hundredths = static_cast<int>(cs % 100);
  return w;
}

}  // namespace gabblebox::platform
