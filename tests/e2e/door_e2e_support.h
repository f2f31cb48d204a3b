#pragma once
// What the door's end-to-end tests share: a directory with a DOOR.SYS that
// names COM1 and a door configuration file for it, and a pty whose master side
// the test uses as the caller.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bundled_data.h"
#include "plain_text.h"

namespace gabblebox::e2e {

// A command's standard output.
inline std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  ::pclose(pipe);
  return out;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using testing::Plain;

// A fresh door directory /tmp/PREFIX-XXXXXX with the bundled response base,
// keys and screens, and a fast speeds.dat (a reply in well under a second);
// empty when none can be made.
inline std::string MakeDataDirectory(const std::string& prefix) {
  std::string dir_template = "/tmp/" + prefix + "-XXXXXX";
  if (::mkdtemp(dir_template.data()) == nullptr) return {};
  testing::CopyBundled(dir_template, {"talk.dat", "key.lst", "chat1.asc", "chat2.asc"});
  std::ofstream(dir_template + "/speeds.dat", std::ios::binary) << testing::kFastSpeeds;
  return dir_template;
}

// Writes DIR/DOOR.SYS (the remote DOOR.SYS fixture, on COM1) and DIR/door.cfg
// naming it, for the board "The Night Owl" and the sysop Pat Sysop; returns
// the configuration file's path.
inline std::string WriteDoorFiles(const std::string& dir) {
  std::string doorsys = ReadFile(GABBLEBOX_SOURCE_DIR "/tests/doorio/fixtures/doorsys_remote.sys");
  doorsys.replace(0, 5, "COM1:");
  std::ofstream(dir + "/DOOR.SYS", std::ios::binary) << doorsys;
  const std::string config = dir + "/door.cfg";
  std::ofstream(config, std::ios::binary) << dir << "/DOOR.SYS\r\nThe Night Owl\r\nPat\r\nSysop\r\n";
  return config;
}

// natterport as a process of the test.
struct DoorProcess {
#ifdef GABBLEBOX_NATTERPORT
  const char* program = GABBLEBOX_NATTERPORT;
#else
  const char* program = "natterport";
#endif
  pid_t pid = -1;
  int output = -1;
  // Starts natterport in `dir` with `args`; `setup` runs in the child first
  // (its standard error goes to a pipe the test reads with Errors()).
  template <typename Setup>
  void Start(const std::string& dir, std::vector<std::string> args, Setup setup) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 2);
      setup();
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      std::vector<char*> argv{const_cast<char*>("natterport")};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(program, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    output = out[0];
  }
  std::optional<int> WaitForExit(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (std::chrono::steady_clock::now() >= until) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // What the door wrote on standard error; a door still running is ended
  // first (its pipe would not reach its end).
  std::string Errors() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      pid = -1;
    }
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(output, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    return text;
  }
  ~DoorProcess() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (output >= 0) ::close(output);
  }
};

// The caller's end of a pty; the door opens the slave by its path.
class CallerPty {
 public:
  CallerPty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0 &&
        ::ptsname_r(master_, name, sizeof name) == 0) {
      slave_ = name;
    }
  }
  ~CallerPty() { HangUp(); }
  CallerPty(const CallerPty&) = delete;
  CallerPty& operator=(const CallerPty&) = delete;

  bool Ok() const { return !slave_.empty(); }
  int Fd() const { return master_; }
  const std::string& SlavePath() const { return slave_; }
  void HangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  bool Types(const std::string& text) {
    return ::write(master_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  // Reads until `text` has come (at or after byte `from` of what was seen)
  // or the time is up; everything seen so far.
  const std::string& ReadsUntil(const std::string& text,
                                std::chrono::seconds limit = std::chrono::seconds(15),
                                std::size_t from = 0) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (saw_.find(text, from) == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[512];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) saw_.append(buf, static_cast<std::size_t>(n));
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));  // no slave open yet
    }
    return saw_;
  }
  const std::string& Saw() const { return saw_; }

 private:
  int master_ = -1;
  std::string slave_;
  std::string saw_;
};

}  // namespace gabblebox::e2e
