// The "@" interpreter and the visible-length measure over arbitrary text, on a
// headless screen and an in-memory line: colour codes, macros and lone "@"
// signs in any mix must neither crash nor read past the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "doorio/at_interpreter.h"
#include "doorio/door_context.h"
#include "doorio/memory_remote_line.h"
#include "platform/clock.h"
#include "platform/text_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gabblebox;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::FakeClock clock;
  platform::TextScreen screen;
  doorio::MemoryRemoteLine line;
  doorio::CallerRecord caller;
  caller.baud_rate = 2400;
  caller.graphics = 1;
  doorio::DoorSession session;
  session.status_line_mode = 1;
  doorio::Door door(doorio::DoorConfig{}, caller, session, doorio::DoorDevices{screen, clock, &line});
  doorio::VisibleText(door, text);
  doorio::InterpretAt(door, text);
  return 0;
}
