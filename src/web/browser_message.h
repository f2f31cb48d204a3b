#pragma once
// What the node page sends the gateway, one JSON text message at a time:
// a sysop key by name ({"key":"F10"}), a line from the text box
// ({"text":"hello"}), or asking for and letting go of the node's keyboard
// ({"hold":true}, {"hold":false}).

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace gabblebox::web {

// PC keys for the door (one byte, or 0 and a scan code each).
struct BrowserKeys {
  std::string keys;
};
struct BrowserHold {
  bool hold = false;
};
using BrowserMessage = std::variant<BrowserKeys, BrowserHold>;

// The PC key of a sysop key the page names: "answer" (any key answers the
// page during the dots: a space), "F10", "F4", "F5", "F8", "ESC", "Enter",
// "Backspace". None for another name.
std::optional<std::string> SysopKey(std::string_view name);

// The message, or none when it is no JSON object of one of the forms above.
std::optional<BrowserMessage> DecodeBrowserMessage(std::string_view json);

}  // namespace gabblebox::web
