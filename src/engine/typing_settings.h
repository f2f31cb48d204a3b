#pragma once
// speeds.dat: the six numbers that set how the pretended sysop types, in
// file order S1 to S6 (characters per second scale, thinking, noticing,
// typo percent, run-on percent, keep percent). Read with the item rules of
// the response base; anything after the sixth item is not read, so the
// bundled file carries its notes there.

#include <array>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace gabblebox::engine {

// A typing file (speeds.dat, key.lst) that is missing or cannot be used.
class TypingFileError : public platform::Failure {
 public:
  using platform::Failure::Failure;
};

struct TypingSettings {
  std::array<double, 6> s{};  // s[0] is S1
};

// Six numeric items. Throws TypingFileError for too few items, an item that
// is not a number, or an S1 that is not above 0 (it divides).
TypingSettings ParseTypingSettings(std::string_view bytes);

// dir/speeds.dat; TypingFileError when it cannot be read.
TypingSettings ReadTypingSettings(const std::string& dir);

}  // namespace gabblebox::engine
