// The DOOR32.SYS reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "doorio/dropfile_door32.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  gabblebox::doorio::CallerRecord caller;
  gabblebox::doorio::ReadDoor32(bytes, caller);
  gabblebox::doorio::Door32OnStandardIo(caller);
  return 0;
}
