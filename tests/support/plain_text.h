#pragma once
// What a caller's terminal shows of the bytes sent to it as text, for tests
// that look for words in it. Header-only: the end-to-end tests use it too.

#include <string>
#include <string_view>

namespace gabblebox::testing {

// `sent` without its ANSI control sequences (ESC [, parameters and
// intermediates, a final byte from @ to ~: colours, cursor moves, clears,
// modes such as ESC [?25l); everything else, other control characters
// included, as it is.
inline std::string Plain(std::string_view sent) {
  std::string out;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    if (sent[i] == '\x1b' && i + 1 < sent.size() && sent[i + 1] == '[') {
      i += 2;
      while (i < sent.size() && !(sent[i] >= 0x40 && sent[i] <= 0x7e)) ++i;
      continue;
    }
    out += sent[i];
  }
  return out;
}

}  // namespace gabblebox::testing
