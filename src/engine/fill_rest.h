#pragma once
// Putting the rest of a caller's line into a reply template's "_".

#include <string>
#include <string_view>

namespace gabblebox::platform {
class Random;
}

namespace gabblebox::engine {

// The template with every "_" replaced by the tidied rest (one leading
// blank dropped, first letter capitalised, "Nothing!" when empty, every
// "ASDF" scrambled). A template without "_" comes back unchanged.
std::string FillRest(std::string_view template_text, std::string_view rest, platform::Random& random);

// The rest with the "ASDF" at 0-based position j replaced by 8 to 22 random
// letters "a" to "y".
std::string ScrambleAsdf(std::string_view rest, std::size_t j, platform::Random& random);

}  // namespace gabblebox::engine
