// talk.loc's text: garbage, huge numbers, positions past the end.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/section_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view loc(reinterpret_cast<const char*>(data), size);
  for (const std::size_t dat_size : {std::size_t{0}, std::size_t{100}, size}) {
    if (const auto index = gabblebox::engine::ParseSectionIndex(loc, dat_size)) {
      for (const std::size_t start : index->start) {
        if (start > dat_size) __builtin_trap();
      }
    }
  }
  return 0;
}
