#include "engine/fill_rest.h"

#include "platform/random.h"

namespace gabblebox::engine {
namespace {

// Position of "ASDF" in any letter case, or npos.
std::size_t FindAsdf(std::string_view text) {
  for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
    auto up = [&](std::size_t k) { return text[i + k] >= 'a' && text[i + k] <= 'z' ? text[i + k] - 32 : text[i + k]; };
    if (up(0) == 'A' && up(1) == 'S' && up(2) == 'D' && up(3) == 'F') return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string ScrambleAsdf(std::string_view rest, std::size_t j, platform::Random& random) {
  std::string out(rest.substr(0, j));
  const long n = 8 + random.Below(15);
  for (long i = 0; i < n; ++i) out += static_cast<char>('a' + random.Below(25));
  if (j + 4 < rest.size()) out += rest.substr(j + 4);
  return out;
}

std::string FillRest(std::string_view template_text, std::string_view rest_in, platform::Random& random) {
  if (template_text.find('_') == std::string_view::npos) return std::string(template_text);
  std::string rest(rest_in);
  if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  if (!rest.empty() && rest[0] >= 'a' && rest[0] <= 'z') rest[0] = static_cast<char>(rest[0] - 32);
  if (rest.empty()) rest = "Nothing!";
  for (std::size_t j; (j = FindAsdf(rest)) != std::string::npos;) rest = ScrambleAsdf(rest, j, random);
  std::string out;
  for (const char c : template_text) {
    if (c == '_') out += rest;
    else out += c;
  }
  return out;
}

}  // namespace gabblebox::engine
