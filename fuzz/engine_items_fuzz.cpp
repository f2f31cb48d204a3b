// The item reader and the response-base parse over any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/item_reader.h"
#include "engine/response_base.h"
#include "engine/section_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gabblebox::engine;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ItemReader reader(bytes);
  Item item;
  while (reader.Next(item)) {
    if (item.next > bytes.size()) __builtin_trap();
  }
  const std::vector<LabelHit> hits = ScanLabels(bytes);
  SectionStarts starts;
  for (const LabelHit& hit : hits) {
    if (!starts[hit.section]) starts[hit.section] = hit.next;
  }
  CheckLabels(hits);
  ResponseBase::Parse(bytes, starts);
  return 0;
}
