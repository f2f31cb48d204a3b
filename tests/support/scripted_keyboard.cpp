#include "scripted_keyboard.h"

#include <algorithm>
#include <stdexcept>

namespace gabblebox::testing {

ScriptedKeyboard::ScriptedKeyboard(platform::FakeClock& clock, const platform::TextScreen& screen)
    : platform::LocalKeyboard(headless_), clock_(clock), headless_(screen, {-1, -1, ""}) {}

bool ScriptedKeyboard::KeyWaiting() {
  return !keys_.empty() && keys_.front().at <= clock_.Monotonic();
}

std::string ScriptedKeyboard::ReadKey() {
  if (!KeyWaiting()) return {};
  std::string key = std::move(keys_.front().key);
  keys_.pop_front();
  return key;
}

void ScriptedKeyboard::Wait(const platform::Clock&, platform::MonoTime deadline, int) {
  if (++waits > 100000) throw std::logic_error("ScriptedKeyboard: waited without end");
  if (stop_when_out_ && keys_.empty()) throw OutOfKeys{};
  platform::MonoTime until = deadline;
  if (!keys_.empty()) until = std::min(until, keys_.front().at);
  clock_.AdvanceTo(until);
}

}  // namespace gabblebox::testing
