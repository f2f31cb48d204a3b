#include "doorio/input_fixture.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "doorio/paging_prompts.h"

namespace gabblebox::doorio::testing {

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
