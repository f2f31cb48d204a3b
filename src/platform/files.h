#pragma once
// Files as the door and the engine need them.

#include <optional>
#include <string>
#include <string_view>

namespace gabblebox::platform {

// Anything that exists at the path counts, a directory included (a stat()
// test, not an open).
bool PathExists(const std::string& path);

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Replaces the file's contents so that a reader sees either the old or the
// new file, never a part: the bytes go to a temporary file in the same
// directory, are flushed to disk and renamed over the path. On failure the
// original is left as it was and Failure is thrown.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace gabblebox::platform
