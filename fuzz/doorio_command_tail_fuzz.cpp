// The command-tail parser over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "doorio/door_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gabblebox::doorio::ParseCommandTail(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
