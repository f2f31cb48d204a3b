#pragma once
// Word wrap for the chat screen's rows: a row that fills up is broken at its
// last blank, so that the word being typed goes on whole at the start of the
// next row. Both windows of both programs break their rows by this rule.

#include <cstddef>
#include <string_view>

namespace gabblebox::engine {

// How many characters of a full row stay on it; the rest (the unfinished
// word) moves to the next row. All of them when the row ends in a blank
// (its last word is complete) or holds no blank: a word longer than the row
// (a link, a row of dashes) is cut where its own row ends.
inline std::size_t WrapCut(std::string_view row) {
  if (row.empty() || row.back() == ' ') return row.size();
  const std::size_t blank = row.find_last_of(' ');
  return blank == std::string_view::npos ? row.size() : blank + 1;
}

// A row's text as the chat log takes it: without the blanks the row ends in.
inline std::string_view LoggedRow(std::string_view row) {
  const std::size_t last = row.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : row.substr(0, last + 1);
}

}  // namespace gabblebox::engine
