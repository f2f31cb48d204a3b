// The key decoder over arbitrary input: each four bytes are one event (a
// character, an ncurses key code or an idle spell) with its elapsed time. An
// extended key is always whole: a 0 byte is always followed by a scan code.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gabblebox::platform;
  KeyDecoder decoder;
  std::string keys;
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    const std::chrono::milliseconds elapsed{data[i + 1]};
    const char32_t value = static_cast<char32_t>(data[i + 2] | (data[i + 3] << 8));
    switch (data[i] % 3) {
      case 0: keys += decoder.Character(value, elapsed); break;
      case 1: keys += decoder.KeyCode(static_cast<int>(value), elapsed); break;
      default: keys += decoder.Idle(elapsed);
    }
  }
  keys += decoder.Idle(std::chrono::seconds(1));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '\0' && ++i >= keys.size()) std::abort();  // an extended key cut in half
  }
  return 0;
}
