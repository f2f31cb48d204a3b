#pragma once
// A named pipe (FIFO) for hearing from a program that runs on its own, out of
// the test's reach (started in the background, in a session of its own): the
// program writes to the pipe's path, and the test sleeps in poll() until it
// has written and closed it, instead of looking at a file again and again.

#include <chrono>
#include <string>

namespace gabblebox::testing {

class NamedPipe {
 public:
  // Makes the pipe at `path`; throws std::runtime_error when it cannot.
  explicit NamedPipe(std::string path);
  ~NamedPipe();
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;

  const std::string& path() const { return path_; }
  // Everything written by the first program to open the pipe for writing,
  // once it has closed it; what has come when `limit` of real time passes
  // first (nothing if no program opened the pipe).
  std::string ReadAll(std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

 private:
  std::string path_;
};

}  // namespace gabblebox::testing
