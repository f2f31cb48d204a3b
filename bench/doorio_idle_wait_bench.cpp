// Processor time of a door that waits at DoorInput for a key that never
// comes: a local, headless door on the real clock, closed by the keyboard
// inactivity limit. GABBLEBOX_IDLE_SECONDS sets the wait (default 60).
// The figure that matters is the "cpu_s" counter (user + system time from
// getrusage over the wait).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "doorio/door_context.h"
#include "doorio/door_input.h"
#include "doorio/paging_prompts.h"
#include "doorio/time_left.h"
#include "platform/clock.h"
#include "platform/text_screen.h"

namespace gd = gabblebox::doorio;
namespace gp = gabblebox::platform;

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

float IdleSeconds() {
  const char* text = std::getenv("GABBLEBOX_IDLE_SECONDS");
  return text != nullptr ? std::strtof(text, nullptr) : 60.0f;
}

struct Closed {};

void BM_DoorInputIdle(benchmark::State& state) {
  gp::SystemClock clock;
  gp::TextScreen screen;
  for (auto _ : state) {
    gd::CallerRecord caller;
    caller.full_name = "IDLE CALLER";
    caller.baud_rate = 1;  // local: no line, and headless: no keyboard
    caller.end_minute = static_cast<float>(clock.Now().MinuteOfDay() + 120);
    gd::DoorSession session;
    session.accepted_characters = gd::AllCharactersButNul();
    session.inactivity_limit_seconds = IdleSeconds();
    gd::Door door(gd::DoorConfig{}, caller, session, gd::DoorDevices{screen, clock});
    gd::InstallInputHooks(door);
    door.hooks.close = [](gd::Door&) { throw Closed{}; };

    const double before = CpuSeconds();
    try {
      gd::DoorInput(door, "Waiting: ", 0, 0, 14);
    } catch (const Closed&) {
    }
    state.counters["cpu_s"] = CpuSeconds() - before;
  }
}

}  // namespace

BENCHMARK(BM_DoorInputIdle)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
