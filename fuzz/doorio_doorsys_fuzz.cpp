// The DOOR.SYS reader and writer over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "doorio/dropfile_doorsys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  gabblebox::doorio::CallerRecord caller;
  gabblebox::doorio::ReadDoorSys(bytes, caller);
  gabblebox::doorio::WriteDoorSys(bytes, caller);
  return 0;
}
