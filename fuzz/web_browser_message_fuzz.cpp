// The page's messages over arbitrary bytes: a key is one of the sysop keys,
// a text box line is at most 200 printable PC characters, never a control
// key or the start of an extended one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "web/browser_message.h"
#include "web/text_box_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using namespace gabblebox::web;
  for (const std::string& line : {TextBoxKeys(bytes), std::string()}) {
    if (line.size() > kMostTextBoxKeys) std::abort();
    for (const char c : line) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    }
  }
  const auto message = DecodeBrowserMessage(bytes);
  if (!message || !std::holds_alternative<BrowserKeys>(*message)) return 0;
  const std::string& keys = std::get<BrowserKeys>(*message).keys;
  if (keys.size() > kMostTextBoxKeys) std::abort();
  const bool printable = keys.find_first_of(std::string_view("\0\x1b\r\b\x7f", 5)) == std::string::npos;
  const bool sysop_key = SysopKey("F10") == keys || SysopKey("F4") == keys || SysopKey("F5") == keys ||
                         SysopKey("F8") == keys || SysopKey("ESC") == keys || SysopKey("Enter") == keys ||
                         SysopKey("Backspace") == keys;
  if (!printable && !sysop_key) std::abort();
  return 0;
}
