#include "web/browser_message.h"

#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/pc_keys.h"
#include "web/text_box_keys.h"

namespace gabblebox::web {

std::optional<std::string> SysopKey(std::string_view name) {
  namespace keys = platform::keys;
  static const std::array<std::pair<std::string_view, std::string>, 8> kKeys = {{
      {"answer", " "},
      {"F10", keys::kF10},
      {"F4", keys::kF4},
      {"F5", keys::kF5},
      {"F8", keys::kF8},
      {"ESC", std::string(1, keys::kEscape)},
      {"Enter", std::string(1, keys::kEnter)},
      {"Backspace", std::string(1, keys::kBackspace)},
  }};
  for (const auto& [key_name, key] : kKeys) {
    if (key_name == name) return key;
  }
  return std::nullopt;
}

std::optional<BrowserMessage> DecodeBrowserMessage(std::string_view json) {
  // No exceptions: a page's bad message is only ignored. The parser also
  // refuses text that is no UTF-8.
  const nlohmann::json message = nlohmann::json::parse(json, nullptr, false);
  if (!message.is_object() || message.size() != 1) return std::nullopt;
  if (const auto key = message.find("key"); key != message.end()) {
    if (!key->is_string()) return std::nullopt;
    if (auto pc = SysopKey(key->get_ref<const std::string&>())) return BrowserKeys{std::move(*pc)};
    return std::nullopt;
  }
  if (const auto text = message.find("text"); text != message.end()) {
    if (!text->is_string()) return std::nullopt;
    return BrowserKeys{TextBoxKeys(text->get_ref<const std::string&>())};
  }
  if (const auto hold = message.find("hold"); hold != message.end()) {
    if (!hold->is_boolean()) return std::nullopt;
    return BrowserHold{hold->get<bool>()};
  }
  return std::nullopt;
}

}  // namespace gabblebox::web
