#pragma once
// A line the sysop typed in the page's text box, as the PC keys the door
// takes from a keyboard.

#include <cstddef>
#include <string>
#include <string_view>

namespace gabblebox::web {

// The most keys one line of the text box sends.
inline constexpr std::size_t kMostTextBoxKeys = 200;

// Each character of `utf8` as its PC character (the platform's glyph table);
// a character the PC set lacks, and every control character (a line holds
// no Enter, Escape or extended key), is dropped. The first kMostTextBoxKeys
// that are left.
std::string TextBoxKeys(std::string_view utf8);

}  // namespace gabblebox::web
