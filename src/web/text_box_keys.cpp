#include "web/text_box_keys.h"

#include <algorithm>

#include "doorio/utf8_filter.h"

namespace gabblebox::web {

std::string TextBoxKeys(std::string_view utf8) {
  std::string pc;
  doorio::Utf8Decoder decoder;
  decoder.Decode(utf8, pc);
  // A control byte would be a key of its own (and a 0 would begin an
  // extended one); the text box gives printable characters only.
  std::erase_if(pc, [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
  });
  if (pc.size() > kMostTextBoxKeys) pc.resize(kMostTextBoxKeys);
  return pc;
}

}  // namespace gabblebox::web
