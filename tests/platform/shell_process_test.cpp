#include "platform/shell_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace gabblebox::platform {
namespace {

using How = ShellExit::How;

// A pipe whose read end the test drains once the child has ended.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe2(fds_, O_CLOEXEC), 0); }
  ~Pipe() {
    for (int fd : fds_) if (fd >= 0) ::close(fd);
  }
  int ReadEnd() const { return fds_[0]; }
  int WriteEnd() const { return fds_[1]; }
  void CloseWriteEnd() {
    ::close(fds_[1]);
    fds_[1] = -1;
  }
  // Everything written, once every writer has gone.
  std::string Drain() {
    CloseWriteEnd();
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

 private:
  int fds_[2] = {-1, -1};
};

EnvironmentLookup Environment(std::map<std::string, std::string> values) {
  return [values](const std::string& name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

// Runs with stdin from `input`, stdout and stderr into pipes; gives both texts.
struct Ran {
  ShellExit exit;
  std::string out, err;
};
Ran RunWithInput(const std::string& command, const std::string& input,
                 const EnvironmentLookup& environment = Environment({})) {
  Pipe in, out, err;
  EXPECT_EQ(::write(in.WriteEnd(), input.data(), input.size()), static_cast<ssize_t>(input.size()));
  in.CloseWriteEnd();
  Ran run;
  run.exit = RunShell(command, {in.ReadEnd(), out.WriteEnd(), err.WriteEnd()}, environment);
  run.out = out.Drain();
  run.err = err.Drain();
  return run;
}

TEST(ShellArguments, CommandIsOneArgumentOfShDashC) {
  const auto env = Environment({{"SHELL", "/bin/bash"}});
  EXPECT_EQ(ShellArguments("sz 'a b'; rm -rf x", env),
            (std::vector<std::string>{"/bin/sh", "-c", "sz 'a b'; rm -rf x"}));
  EXPECT_EQ(ShellArguments("", env), (std::vector<std::string>{"/bin/bash"}));
  EXPECT_EQ(ShellArguments("", Environment({{"SHELL", ""}})), (std::vector<std::string>{"/bin/sh"}));
  EXPECT_EQ(ShellArguments("", Environment({})), (std::vector<std::string>{"/bin/sh"}));
}

TEST(RunShell, StreamsGoWhereTheCallerSays) {
  const Ran run = RunWithInput("read x; echo \"out:$x\"; echo \"err:$x\" >&2; exit 3", "hello\n");
  EXPECT_EQ(run.exit, (ShellExit{How::kExited, 3}));
  EXPECT_EQ(run.out, "out:hello\n");
  EXPECT_EQ(run.err, "err:hello\n");
}

TEST(RunShell, CommandTextIsNotReinterpreted) {
  // Quotes and separators mean what sh makes of them, nothing more.
  const Ran run = RunWithInput("printf '%s|' \"$0\" 'a;b' \"c d\"", "");
  EXPECT_EQ(run.exit, (ShellExit{How::kExited, 0}));
  EXPECT_EQ(run.out, "/bin/sh|a;b|c d|");
}

TEST(RunShell, SameFdAsInputAndOutputLikeTheCallersLine) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  ASSERT_EQ(::write(pair[0], "sz\n", 3), 3);
  Pipe err;
  const ShellExit exit = RunShell("read x; echo \"got $x\"", {pair[1], pair[1], err.WriteEnd()},
                                  Environment({}));
  EXPECT_EQ(exit, (ShellExit{How::kExited, 0}));
  char buffer[64] = {};
  EXPECT_EQ(::read(pair[0], buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "got sz\n");
  ::close(pair[0]);
  ::close(pair[1]);
}

TEST(RunShell, StreamsGivenInEachOthersPlaces) {
  // Output to fd 0 and input from fd 1: the swap must not lose either.
  Pipe in, out, err;
  const int saved0 = ::dup(0), saved1 = ::dup(1);
  ASSERT_EQ(::dup2(out.WriteEnd(), 0), 0);
  ASSERT_EQ(::dup2(in.ReadEnd(), 1), 1);
  ASSERT_EQ(::write(in.WriteEnd(), "swap\n", 5), 5);
  in.CloseWriteEnd();
  const ShellExit exit = RunShell("read x; echo \"$x\"", {1, 0, err.WriteEnd()}, Environment({}));
  ::dup2(saved0, 0);
  ::dup2(saved1, 1);
  ::close(saved0);
  ::close(saved1);
  EXPECT_EQ(exit, (ShellExit{How::kExited, 0}));
  EXPECT_EQ(out.Drain(), "swap\n");
}

TEST(RunShell, OnlyTheThreeStreamsReachTheChild) {
  const int leaky = ::open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GT(leaky, 2);
  const int high = ::fcntl(leaky, F_DUPFD, 200);  // above anything the door opens meanwhile
  ASSERT_GE(high, 200);
  const Ran run = RunWithInput("for fd in 0 1 2 " + std::to_string(leaky) + " " + std::to_string(high) +
                                   "; do [ -e /proc/$$/fd/$fd ] && printf '%s ' $fd; done",
                               "");
  ::close(leaky);
  ::close(high);
  EXPECT_EQ(run.out, "0 1 2 ");
}

TEST(RunShell, SignalsAreTheChildsAndTheParentsComeBack) {
  struct sigaction ignore {}, before {}, after {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &before);
  // The door ignores SIGINT; the command still gets the default and dies of it.
  const Ran run = RunWithInput("kill -INT $$; exit 0", "");
  EXPECT_EQ(run.exit, (ShellExit{How::kSignalled, SIGINT}));
  sigaction(SIGINT, &before, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);  // what the door had, put back
}

TEST(RunShell, EmptyCommandRunsTheShellFromTheEnvironment) {
  char pattern[] = "/tmp/gabblebox-shell-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string script = std::string(pattern) + "/myshell";
  {
    std::ofstream f(script);
    f << "#!/bin/sh\nread line\necho \"myshell $# $line\"\nexit 7\n";
  }
  ::chmod(script.c_str(), 0755);
  const Ran run = RunWithInput("", "exit\n", Environment({{"SHELL", script}}));
  EXPECT_EQ(run.exit, (ShellExit{How::kExited, 7}));
  EXPECT_EQ(run.out, "myshell 0 exit\n");
  std::filesystem::remove_all(pattern);

  // Without $SHELL it is /bin/sh, reading its commands from standard input.
  const Ran sh = RunWithInput("", "echo from sh; exit 4\n");
  EXPECT_EQ(sh.exit, (ShellExit{How::kExited, 4}));
  EXPECT_EQ(sh.out, "from sh\n");
}

TEST(RunShell, AShellThatCannotStartIsReportedNotRun) {
  const Ran run = RunWithInput("", "", Environment({{"SHELL", "/nonexistent/shell"}}));
  EXPECT_EQ(run.exit, (ShellExit{How::kNotStarted, ENOENT}));
  const Ran bad_fd = [] {
    Ran r;
    r.exit = RunShell("true", {-1, 1, 2}, Environment({}));
    return r;
  }();
  EXPECT_EQ(bad_fd.exit, (ShellExit{How::kNotStarted, EBADF}));
}

}  // namespace
}  // namespace gabblebox::platform
