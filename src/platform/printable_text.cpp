#include "platform/printable_text.h"

#include <cstdio>

namespace gabblebox::platform {

std::string PrintableText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || (b >= 0x7f && b < 0xa0)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace gabblebox::platform
