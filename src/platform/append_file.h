#pragma once
// A file opened for appending that several processes share (the chat log of
// nodes running side by side): every Append is one write() to a descriptor
// opened with O_APPEND, so the kernel puts each one whole at the end of the
// file, never inside another process's, and nothing written waits in a
// buffer of ours when the process is killed. An Append holds a shared lock
// on the file for its write, so it waits while another process holds the
// exclusive Lock (keeping a copy of the file and emptying it, say) and lands
// after that step, never inside it.

#include <cstdint>
#include <string>
#include <string_view>

namespace gabblebox::platform {

class AppendFile {
 public:
  // Opens (creating, mode 0644 less the umask) for appending. Failure when it
  // cannot be opened, naming the file and the reason.
  explicit AppendFile(const std::string& path);
  ~AppendFile();
  AppendFile(AppendFile&& other) noexcept;
  AppendFile& operator=(AppendFile&& other) noexcept;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  const std::string& path() const { return path_; }
  std::uint64_t Size() const;
  // Empties the file; other processes' later appends land in the new file.
  void Truncate();
  // One write of all the bytes; Failure when the file takes fewer.
  void Append(std::string_view bytes);

  // An exclusive lock on the file for as long as the object lives, so that
  // the look at the size and what follows it are one step across processes.
  // Appends through the locked object itself go straight on.
  class Lock {
   public:
    explicit Lock(AppendFile& file);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    AppendFile& file_;
  };

 private:
  std::string path_;
  int fd_ = -1;
  bool locked_ = false;  // this object holds the exclusive Lock
};

}  // namespace gabblebox::platform
