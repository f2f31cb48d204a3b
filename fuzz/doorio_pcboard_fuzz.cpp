// PCBOARD.SYS readers and writers over arbitrary bytes, both layouts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "doorio/dropfile_pcboard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  gabblebox::doorio::CallerRecord v14;
  gabblebox::doorio::ReadPcBoard14(bytes, v14);
  gabblebox::doorio::WritePcBoard14(bytes, v14);
  gabblebox::doorio::CallerRecord v12;
  gabblebox::doorio::ReadPcBoard12(bytes, 1, v12);
  gabblebox::doorio::WritePcBoard12(bytes, v12);
  return 0;
}
