#include "platform/shell_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <optional>

extern char** environ;

namespace gabblebox::platform {
namespace {

constexpr const char* kShellPath = "/bin/sh";

// SIGINT and SIGQUIT ignored for as long as the object lives, then put back.
class ParentSignals {
 public:
  ParentSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &saved_int_);
    sigaction(SIGQUIT, &ignore, &saved_quit_);
  }
  ~ParentSignals() {
    sigaction(SIGINT, &saved_int_, nullptr);
    sigaction(SIGQUIT, &saved_quit_, nullptr);
  }
  ParentSignals(const ParentSignals&) = delete;
  ParentSignals& operator=(const ParentSignals&) = delete;

 private:
  struct sigaction saved_int_ {};
  struct sigaction saved_quit_ {};
};

void WriteErrnoAndExit(int report_fd, int error) {
  // The parent learns why the exec did not happen; nothing else is safe here.
  [[maybe_unused]] const ssize_t n = ::write(report_fd, &error, sizeof error);
  _exit(127);
}

// The child between fork and exec: async-signal-safe calls only.
[[noreturn]] void StartChild(const std::array<int, 3>& sources, int report_fd,
                             char* const* argv) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  // Each source is first copied above 2 so that sources which are themselves
  // 0, 1 or 2 (or stand in each other's places) survive the dup2s below.
  std::array<int, 3> copies{};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    copies[i] = ::fcntl(sources[i], F_DUPFD, 3);
    if (copies[i] < 0) WriteErrnoAndExit(report_fd, errno);
  }
  for (std::size_t i = 0; i < copies.size(); ++i) {
    // dup2 leaves close-on-exec off on the new descriptor.
    if (::dup2(copies[i], static_cast<int>(i)) < 0) WriteErrnoAndExit(report_fd, errno);
  }
  // Nothing of the door's beyond the three streams reaches the command,
  // whether or not it was opened close-on-exec. The report pipe closes at exec.
  if (report_fd > 3) ::close_range(3, static_cast<unsigned>(report_fd - 1), 0);
  ::close_range(static_cast<unsigned>(report_fd + 1), UINT_MAX, 0);

  ::execve(argv[0], argv, environ);
  WriteErrnoAndExit(report_fd, errno);
  _exit(127);  // not reached
}

}  // namespace

std::vector<std::string> ShellArguments(const std::string& command,
                                        const EnvironmentLookup& environment) {
  if (!command.empty()) return {kShellPath, "-c", command};
  std::optional<std::string> shell = environment ? environment("SHELL") : std::nullopt;
  return {shell && !shell->empty() ? *shell : std::string(kShellPath)};
}

ShellExit RunShell(const std::string& command, const ShellStreams& streams,
                   const EnvironmentLookup& environment) {
  std::vector<std::string> arguments = ShellArguments(command, environment);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::array<int, 3> sources{streams.input_fd, streams.output_fd, streams.error_fd};

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return {ShellExit::How::kNotStarted, errno};
  // Kept above 2 so that the child's dup2s cannot land on it.
  for (int& end : report) {
    if (end > 2) continue;
    const int moved = ::fcntl(end, F_DUPFD_CLOEXEC, 3);
    ::close(end);
    end = moved;
  }
  if (report[0] < 0 || report[1] < 0) {
    const int error = errno;
    for (int end : report) if (end >= 0) ::close(end);
    return {ShellExit::How::kNotStarted, error};
  }

  ParentSignals ignoring;
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return {ShellExit::How::kNotStarted, error};
  }
  if (child == 0) {
    ::close(report[0]);
    StartChild(sources, report[1], argv.data());
  }
  ::close(report[1]);

  // End of file here means the exec happened; an int is the errno it failed with.
  int exec_error = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &exec_error, sizeof exec_error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);

  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);

  if (got == static_cast<ssize_t>(sizeof exec_error)) return {ShellExit::How::kNotStarted, exec_error};
  if (waited < 0) return {ShellExit::How::kNotStarted, errno};
  if (WIFSIGNALED(status)) return {ShellExit::How::kSignalled, WTERMSIG(status)};
  return {ShellExit::How::kExited, WEXITSTATUS(status)};
}

}  // namespace gabblebox::platform
