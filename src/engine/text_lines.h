#pragma once
// A text file's lines as the programs read their small files (screen files,
// names.dat): CR LF or LF ends a line, a Ctrl-Z ends the file, and a last
// line without a line end still counts.

#include <string>
#include <string_view>
#include <vector>

namespace gabblebox::engine {

std::vector<std::string> TextLines(std::string_view bytes);

}  // namespace gabblebox::engine
