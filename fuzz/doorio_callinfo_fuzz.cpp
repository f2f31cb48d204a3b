// The CALLINFO.BBS reader and writer over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "doorio/dropfile_callinfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  gabblebox::doorio::CallerRecord caller;
  gabblebox::doorio::ReadCallInfo(bytes, caller);
  gabblebox::doorio::WriteCallInfo(bytes, caller);
  return 0;
}
