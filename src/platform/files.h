#pragma once
// Files as the door and the engine need them.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gabblebox::platform {

// Anything that exists at the path counts, a directory included (a stat()
// test, not an open).
bool PathExists(const std::string& path);

// Makes `directory` (mode 0700) unless it is there, and makes sure it is a
// directory (not a link to one) that `uid` owns and nobody else may enter:
// Failure saying what is wrong otherwise ("/run/x belongs to another user",
// "/run/x is open to other users (mode 0755)").
void MakePrivateDirectory(const std::string& directory, uid_t uid);

// The names of the entries in `directory`, in the order the system lists
// them; none when it cannot be read.
std::vector<std::string> DirectoryNames(const std::string& directory);

// What is at a path, as stat() finds it (a link followed).
enum class PathKind { kFile, kDirectory, kOther };

// What is at `path`; nothing when stat() fails, errno then says why
// (ENOENT: nothing is there).
std::optional<PathKind> KindOfPath(const std::string& path);

// The user may make and remove files in `directory` (write and search
// permission); errno says why not.
bool MayWriteIn(const std::string& directory);

// Removes the file at `path`; true when it is gone, also when it was never
// there; otherwise errno says why.
bool RemoveFile(const std::string& path);

// The whole file, or nothing when it cannot be opened or read; errno then
// says why.
std::optional<std::string> ReadWholeFile(const std::string& path);

// The file a sysop means by `path`, found as DOS found it: `path` itself when
// it exists; otherwise the same path with each name that is not there
// replaced by an entry of its directory that differs only in the case of its
// letters a-z (the first in byte order when several do); `path` unchanged
// when nothing matches, so that it can be created or named in a message as
// given. Boards and archives write DOOR.SYS or door.sys, GBBOX1_2.ZIP or
// gbbox1_2.zip, and a sysop types either.
std::string FileInAnyCase(const std::string& path);

// "cannot read speeds.dat in /bbs/doors/gabblebox: No such file or
// directory": the file, the directory it was looked for in (a relative one
// made absolute, so that a board's log says where) and strerror(`error`).
std::string CannotReadText(const std::string& path, int error);

// Whether a file being replaced keeps its own permissions or takes the
// ones given.
enum class ExistingMode { kKeep, kReplace };

// Replaces the file's contents so that a reader sees either the old or the
// new file, never a part: the bytes go to a temporary file in the same
// directory, are flushed to disk and renamed over the path. A new file gets
// `mode`; a file being replaced keeps its owner (when the writer may give it)
// and, unless told otherwise, its permissions, so a board's drop file stays
// readable by the board. On failure the original is left as it was and
// Failure is thrown.
void WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0644,
                         ExistingMode existing = ExistingMode::kKeep);

}  // namespace gabblebox::platform
