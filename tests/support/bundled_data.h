#pragma once
// The data files that ship with the door (data/: the response base, the
// keyboard table, the screens), for tests that set up a door's or the
// console's directory with them. Header-only: the end-to-end tests, which
// link nothing of ours, use it too.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace gabblebox::testing {

// The path of a bundled file (or of the directory, for an empty name).
inline std::string BundledPath(const std::string& name = {}) {
  return std::string(GABBLEBOX_SOURCE_DIR) + "/data" + (name.empty() ? "" : "/" + name);
}

// A bundled file's bytes; empty when it cannot be read.
inline std::string BundledFile(const std::string& name) {
  std::ifstream in(BundledPath(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Copies the bundled files `names` into `directory`, which exists.
inline void CopyBundled(const std::string& directory, std::initializer_list<const char*> names) {
  for (const char* name : names) std::filesystem::copy_file(BundledPath(name), directory + "/" + name);
}

// speeds.dat for a sysop who types fast and barely pauses, so that a reply
// comes in well under a second of real time: for the end-to-end tests.
inline constexpr const char* kFastSpeeds = "150\r\n0.6\r\n0.3\r\n0\r\n0\r\n0\r\n";

}  // namespace gabblebox::testing
