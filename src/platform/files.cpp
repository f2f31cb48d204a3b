#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/failure.h"

namespace gabblebox::platform {
namespace {

std::string ErrnoText(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The entry of `directory` named `name` in any case; nothing when there is none.
std::optional<std::string> EntryInAnyCase(const std::string& directory, const std::string& name) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view entry_name = entry->d_name;
    if (SameIgnoringCase(entry_name, name) && (!found || entry_name < *found)) found = std::string(entry_name);
  }
  return found;
}

}  // namespace

std::optional<PathKind> KindOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  if (S_ISREG(st.st_mode)) return PathKind::kFile;
  if (S_ISDIR(st.st_mode)) return PathKind::kDirectory;
  return PathKind::kOther;
}

bool MayWriteIn(const std::string& directory) { return ::access(directory.c_str(), W_OK | X_OK) == 0; }

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

void MakePrivateDirectory(const std::string& directory, uid_t uid) {
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) throw Failure(ErrnoText("cannot make", directory));
  struct stat st {};
  if (::lstat(directory.c_str(), &st) != 0) throw Failure(ErrnoText("cannot look at", directory));
  if (!S_ISDIR(st.st_mode)) throw Failure(directory + " is not a directory");
  if (st.st_uid != uid) throw Failure(directory + " belongs to another user");
  if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    throw Failure(directory + " is open to other users (mode " + mode + ")");
  }
}

std::vector<std::string> DirectoryNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  std::vector<char> chunk(1 << 16);
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;  // reading a directory: EISDIR
      ::close(fd);
      errno = error;
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

std::string FileInAnyCase(const std::string& path) {
  if (path.empty() || PathExists(path)) return path;
  // Name by name from the start, each one kept when it exists as written.
  std::string found = path[0] == '/' ? "/" : "";
  std::size_t at = path[0] == '/' ? 1 : 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;  // "//" or a trailing "/"
    const std::string exact = found + name;
    if (name == "." || name == ".." || PathExists(exact)) {
      found = exact;
    } else if (auto entry = EntryInAnyCase(found.empty() ? "." : found, name)) {
      found += *entry;
    } else {
      return path;
    }
    if (end < path.size()) found += '/';
  }
  return found;
}

std::string CannotReadText(const std::string& path, int error) {
  std::string directory = DirectoryOf(path);
  std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  if (std::unique_ptr<char, void (*)(void*)> real(::realpath(directory.c_str(), nullptr), std::free); real) {
    directory = real.get();
  } else if (directory[0] != '/') {
    // A directory that is not there either: from the current one.
    if (std::unique_ptr<char, void (*)(void*)> here(::getcwd(nullptr, 0), std::free); here) {
      directory = std::string(here.get()) + "/" + directory;
    }
  }
  return "cannot read " + name + " in " + directory + ": " + std::strerror(error);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode, ExistingMode existing) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw Failure(ErrnoText("cannot create a temporary file for", path));
  struct stat st {};
  const bool replacing = ::stat(path.c_str(), &st) == 0;
  if (replacing) {
    // Keep the owner: only root may give a file away, and for anyone else
    // the file simply stays the writer's, as a file it creates would be.
    [[maybe_unused]] const int kept = ::fchown(fd, st.st_uid, st.st_gid);
  }
  ::fchmod(fd, replacing && existing == ExistingMode::kKeep ? (st.st_mode & 07777) : (mode & 07777));

  int error = 0;  // errno of the first step that failed
  std::size_t done = 0;
  while (!error && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = n < 0 ? errno : ENOSPC;
    else done += static_cast<std::size_t>(n);
  }
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temp.c_str());
    errno = error;
    throw Failure(ErrnoText("cannot write", path));
  }
  // Make the rename itself durable.
  const int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace gabblebox::platform
