#include "platform/append_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/failure.h"

namespace gabblebox::platform {
namespace {

Failure ErrnoFailure(const char* what, const std::string& path) {
  return Failure(std::string(what) + " " + path + ": " + std::strerror(errno));
}

void TakeLock(int fd, int operation) {
  while (::flock(fd, operation) != 0 && errno == EINTR) {
  }
}

}  // namespace

AppendFile::AppendFile(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) throw ErrnoFailure("cannot open for appending", path);
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    errno = EINVAL;
    throw ErrnoFailure("not a regular file:", path);
  }
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

AppendFile::AppendFile(AppendFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), locked_(std::exchange(other.locked_, false)) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    locked_ = std::exchange(other.locked_, false);
  }
  return *this;
}

std::uint64_t AppendFile::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw ErrnoFailure("cannot read the size of", path_);
  return static_cast<std::uint64_t>(st.st_size);
}

void AppendFile::Truncate() {
  if (::ftruncate(fd_, 0) != 0) throw ErrnoFailure("cannot empty", path_);
}

void AppendFile::Append(std::string_view bytes) {
  if (bytes.empty()) return;
  if (!locked_) TakeLock(fd_, LOCK_SH);
  ssize_t n;
  do {
    n = ::write(fd_, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  const int saved_errno = errno;
  if (!locked_) ::flock(fd_, LOCK_UN);
  errno = saved_errno;
  if (n < 0) throw ErrnoFailure("cannot write to", path_);
  if (static_cast<std::size_t>(n) != bytes.size()) {
    errno = ENOSPC;
    throw ErrnoFailure("short write to", path_);
  }
}

AppendFile::Lock::Lock(AppendFile& file) : file_(file) {
  TakeLock(file_.fd_, LOCK_EX);
  file_.locked_ = true;
}

AppendFile::Lock::~Lock() {
  file_.locked_ = false;
  ::flock(file_.fd_, LOCK_UN);
}

}  // namespace gabblebox::platform
