#pragma once
// A pty for driving the serial line in tests: the test plays the caller on
// the master side, the driver opens the slave by its path.

#include <string>
#include <string_view>

namespace gabblebox::platform {

class PtyPair {
 public:
  PtyPair();  // fails the test through ADD_FAILURE when no pty is to be had
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& SlavePath() const { return slave_path_; }
  int MasterFd() const { return master_; }

  // Writes what the master can take now (non-blocking); the count written.
  std::size_t WriteSome(std::string_view bytes);
  // Everything that is there to read now.
  std::string ReadAvailable();
  // Reads until n bytes have come (bytes pass a pty asynchronously), giving
  // up after a few seconds so that a fault fails the test instead of hanging it.
  std::string ReadAtLeast(std::size_t n);
  // Hangs up: the slave side sees end of file and POLLHUP.
  void CloseMaster();

 private:
  int master_ = -1;
  std::string slave_path_;
};

}  // namespace gabblebox::platform
