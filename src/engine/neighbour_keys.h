#pragma once
// key.lst, the keyboard table the typos come from: entries of six items, a
// key and five keys next to it, up to the end of the file. The table is
// read once at start-up and kept; an edit to key.lst shows from the next
// session on.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace gabblebox::platform {
class Random;
}

namespace gabblebox::engine {

struct NeighbourEntry {
  std::string key;
  std::array<std::string, 5> neighbours;
};

struct NeighbourKeys {
  std::vector<NeighbourEntry> entries;  // file order
};

// Throws TypingFileError when the file has no entry or ends inside one.
NeighbourKeys ParseNeighbourKeys(std::string_view bytes);
NeighbourKeys ReadNeighbourKeys(const std::string& dir);

// Appends one wrong character to `text` (not empty): a random neighbour of
// the first entry whose key, in capitals, is the text's last character in
// capitals; the last character again (a doubled key) when no entry has it.
// A neighbour item longer than one character gives its last character, and
// an empty one a doubled key, so the text always holds what the screen shows.
void NeighbourKey(const NeighbourKeys& keys, std::string& text, platform::Random& random);

}  // namespace gabblebox::engine
