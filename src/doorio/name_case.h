#pragma once
// Name case, as DoorUtility "NAME" gives it and "@FIRST@" shows a name.

#include <optional>
#include <string>
#include <string_view>

namespace gabblebox::doorio {

// The text without leading and trailing blanks, its first character and
// every character after a ".", "'" or blank in capitals (a-z), every other
// letter A-Z in small letters: " mARY o'bRIEN " gives "Mary O'Brien".
// Nothing for an empty text (the utility result then stays as it was).
std::optional<std::string> NameCase(std::string_view text);

}  // namespace gabblebox::doorio
