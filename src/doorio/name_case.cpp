#include "doorio/name_case.h"

namespace gabblebox::doorio {

std::optional<std::string> NameCase(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string();
  const auto last = text.find_last_not_of(' ');
  std::string name(text.substr(first, last - first + 1));
  bool word_start = true;
  for (char& c : name) {
    if (word_start) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    word_start = c == '.' || c == '\'' || c == ' ';
  }
  return name;
}

}  // namespace gabblebox::doorio
