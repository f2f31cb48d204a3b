#include "engine/fill_rest.h"

#include <vector>

#include "engine/response_base.h"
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

void ToSmall(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
}

// A replacement as it is typed: small letters, but "I" and "I'..." keep the
// capital.
std::string AsEchoed(std::string_view replacement) {
  std::string out(replacement);
  ToSmall(out);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const bool word_start = i == 0 || out[i - 1] == ' ';
    const bool word_end = i + 1 == out.size() || out[i + 1] == ' ' || out[i + 1] == '\'';
    if (out[i] == 'i' && word_start && word_end) out[i] = 'I';
  }
  return out;
}

}  // namespace

std::string EchoedRest(std::string_view normalised, std::size_t key_size, const ResponseBase& base) {
  const std::string_view rest = key_size < normalised.size() ? normalised.substr(key_size) : std::string_view();
  const int most = base.PersonKeyWords();
  if (most == 0) {
    std::string out(rest);
    ToSmall(out);
    return out;
  }
  // The rest's words, split at single blanks (an empty slot of the line is an
  // empty word between two blanks).
  std::vector<std::string_view> words;
  for (std::size_t at = 0;;) {
    const std::size_t blank = rest.find(' ', at);
    words.push_back(rest.substr(at, blank == std::string_view::npos ? std::string_view::npos : blank - at));
    if (blank == std::string_view::npos) break;
    at = blank + 1;
  }
  // The key ended inside a word: its end is no word to turn.
  const bool first_is_piece = key_size > 0 && key_size <= normalised.size() && normalised[key_size - 1] != ' ';
  std::string out;
  for (std::size_t i = 0; i < words.size();) {
    if (i > 0) out += ' ';
    std::size_t taken = 0;
    if (!(i == 0 && first_is_piece) && !words[i].empty()) {
      for (std::size_t n = std::min(words.size() - i, static_cast<std::size_t>(most)); n >= 1 && taken == 0; --n) {
        // Words i .. i+n-1 as they stand in the rest, blanks included.
        const std::size_t from = static_cast<std::size_t>(words[i].data() - rest.data());
        const std::size_t to = static_cast<std::size_t>(words[i + n - 1].data() - rest.data()) + words[i + n - 1].size();
        if (const auto replacement = base.PersonReplacement(rest.substr(from, to - from))) {
          out += AsEchoed(*replacement);
          taken = n;
        }
      }
    }
    if (taken == 0) {
      std::string word(words[i]);
      ToSmall(word);
      out += word;
      taken = 1;
    }
    i += taken;
  }
  return out;
}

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
