// The chat screen's caller-key handling over arbitrary bytes: every key the
// decoder gives is one the screens take (text, Enter, Backspace, an arrow),
// and no escape or control byte other than Enter and Backspace gets through.
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/caller_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gabblebox::door::CallerKeyDecoder decoder;
  gabblebox::platform::MonoTime at{};
  for (std::size_t i = 0; i < size; ++i) {
    // Some bytes come late, so a sequence is given up now and then.
    if (data[i] == 0x7e) at += std::chrono::milliseconds(300);
    const std::string key = decoder.Feed(static_cast<char>(data[i]), at);
    if (key.empty()) continue;
    if (!gabblebox::door::IsTextKey(key)) __builtin_trap();
    if (key.size() == 1 && key[0] == '\x1b') __builtin_trap();
  }
  return 0;
}
