#include "scripted_keyboard.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "doorio/paging_prompts.h"

namespace gabblebox::doorio::testing {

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
  platform::MonoTime until = deadline;
  if (!keys_.empty()) until = std::min(until, keys_.front().at);
  clock_.AdvanceTo(until);
}

InputFixture::InputFixture() : start(clock.Monotonic()) {
  door.keyboard = &keyboard;
  door.config.sysop_full_name = "Sam Sysop";
  door.session.accepted_characters = AllCharactersButNul();
  door.session.chat_characters = AllCharactersButNul();
  door.session.missing_file_text = "File not found - Please report to sysop!";
  line.AdvanceOnWait(&clock, std::chrono::seconds(1));
  InstallInputHooks(door);
}

double InputFixture::Elapsed() const {
  return std::chrono::duration<double>(clock.Monotonic() - start).count();
}

}  // namespace gabblebox::doorio::testing
