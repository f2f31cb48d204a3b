#pragma once
// The item syntax shared by talk.dat, talk.loc, key.lst and speeds.dat: a
// stream of items, not of lines. Blanks and line ends before an item are
// skipped; an item that starts with a double quote runs to the next double
// quote (commas and leading blanks included); any other item ends at a comma
// or at the end of its line, with its trailing blanks dropped. LF-only and
// lone-CR line ends read like CR LF. Bytes are kept as they are (PC
// character set). A pure function over bytes: nothing here reads a file.

#include <cstddef>
#include <string_view>
#include <vector>

namespace gabblebox::engine {

struct Item {
  std::string_view text;  // points into the bytes being read
  int line = 0;           // 1-based line of the item's first byte
  std::size_t next = 0;   // 0-based offset of the byte after its delimiter
};

class ItemReader {
 public:
  // Reads from `position` (0-based); `line` is the line number there.
  explicit ItemReader(std::string_view bytes, std::size_t position = 0, int line = 1)
      : bytes_(bytes), pos_(position < bytes.size() ? position : bytes.size()), line_(line) {}

  // The next item, or false at the end of the bytes.
  bool Next(Item& item);

  std::size_t position() const { return pos_; }
  int line() const { return line_; }

 private:
  void ConsumeDelimiter();
  std::string_view bytes_;
  std::size_t pos_;
  int line_;
};

// The 1-based line number of a 0-based offset, counting line ends as the
// reader does.
int LineAt(std::string_view bytes, std::size_t offset);

// LineAt for many offsets in one pass over the bytes.
std::vector<int> LinesAt(std::string_view bytes, const std::vector<std::size_t>& offsets);

// A count item taken by its numeric value: leading blanks, an optional sign,
// digits; whatever follows the digits is ignored, and an item that does not
// start with a number counts as 0. Whole part only; clamped to +-1e9.
long ItemNumber(std::string_view text);

// The item is exactly a whole number (blanks around it allowed).
bool IsWholeNumber(std::string_view text);

}  // namespace gabblebox::engine
