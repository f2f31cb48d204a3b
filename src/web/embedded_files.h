#pragma once
// The page's files (its script, style sheet and anything beside them),
// built into the program so that nothing is read from disk at run time.

#include <span>
#include <string_view>

namespace gabblebox::web {

struct EmbeddedFile {
  std::string_view name;   // "page.js"
  std::string_view bytes;
};

// Every embedded file, in the order the build found them.
std::span<const EmbeddedFile> EmbeddedFiles();

// The Content-Type for a file name by its extension; application/octet-stream
// for one not known.
std::string_view ContentTypeOf(std::string_view name);

}  // namespace gabblebox::web
