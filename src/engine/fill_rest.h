#pragma once
// Putting the rest of a caller's line into a reply template's "_".

#include <string>
#include <string_view>

namespace gabblebox::platform {
class Random;
}

namespace gabblebox::engine {

class ResponseBase;

// The rest of a normalised line after a LEFTPART key of `key_size`
// characters, in small letters, as it fills "_". With a PERSON: section the
// persons are turned round first, in one pass from left to right: at each
// whole word of the rest the entry with the most words that matches there
// is replaced and reading goes on after those words, so a replacement is
// never turned again (MY to YOUR and YOUR to MY swap; they do not undo each
// other). A piece of a word that the key ended inside is not a word of its
// own and is left as it is. Replacements are put in small letters like the
// rest, except that the pronoun I (alone or before an apostrophe, I'M) keeps
// its capital. Without the section the rest is exactly the line's own.
std::string EchoedRest(std::string_view normalised, std::size_t key_size, const ResponseBase& base);

// The template with every "_" replaced by the tidied rest (one leading
// blank dropped, first letter capitalised, "Nothing!" when empty, every
// "ASDF" scrambled). A template without "_" comes back unchanged.
std::string FillRest(std::string_view template_text, std::string_view rest, platform::Random& random);

// The rest with the "ASDF" at 0-based position j replaced by 8 to 22 random
// letters "a" to "y".
std::string ScrambleAsdf(std::string_view rest, std::size_t j, platform::Random& random);

}  // namespace gabblebox::engine
