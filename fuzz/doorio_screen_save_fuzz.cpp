// The screen file's decoder over arbitrary bytes: a bad header or a short
// file is a failure, never a read out of range; what decodes encodes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "doorio/screen_save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gabblebox::doorio;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string failure;
  const auto image = DecodeMemoryImage(bytes, failure);
  if (image && EncodeMemoryImage(*image) != bytes.substr(0, EncodeMemoryImage(*image).size())) std::abort();
  return 0;
}
