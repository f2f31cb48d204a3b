/*
 * Checks how the web password is stored and how a new one is asked for, on real files, pipes and a
 * pseudo-terminal. The hash from HashPassword is what WritePasswordFile stores; ReadPasswordFile
 * gives it back for PasswordMatches to try a password against. Reading and asking both return an
 * empty optional on failure and leave the reason in `why`.
 */
#include "web/password_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/failure.h"
#include "pty_pair.h"
#include "temp_dir.h"

namespace gabblebox::web {
namespace {

// The mask drops the file type but keeps the set-id and sticky bits, so a match with 0600 also
// shows that none of those is set.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(PasswordFile, StoresAPrivateHashThatKnowsTheRightPasswordOnly) {
  testing::TempDir dir;
  // The test creates neither directory below the temporary one, so the write has to make them
  // itself.
  const std::string path = dir.path() + "/config/gabblebox/web-password";
  WritePasswordFile(path, HashPassword("correct horse"));
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(ModeOf(dir.path() + "/config/gabblebox"), 0700u);

  std::string why;
  const auto stored = ReadPasswordFile(path, why);
  ASSERT_TRUE(stored) << why;
  EXPECT_EQ(stored->find("correct horse"), std::string::npos);
  EXPECT_TRUE(stored->starts_with("$argon2id$"));
  EXPECT_TRUE(PasswordMatches(*stored, "correct horse"));
  for (const char* wrong : {"", "correct horse ", "Correct horse", "correct hors"}) {
    EXPECT_FALSE(PasswordMatches(*stored, wrong)) << wrong;
  }
  // The same password twice gives two hashes (each has its own salt).
  EXPECT_NE(HashPassword("correct horse"), HashPassword("correct horse"));
}

TEST(PasswordFile, ReplacingAFileOthersCouldReadMakesItPrivate) {
  testing::TempDir dir;
  const std::string path = dir.Write("web-password", "old\n");
  // Set by hand, so that the starting mode does not depend on the umask.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  WritePasswordFile(path, HashPassword("new one"));
  EXPECT_EQ(ModeOf(path), 0600u);
  std::string why;
  // A file that cannot be read becomes an empty hash, so the test fails here instead of reading an
  // empty optional.
  EXPECT_TRUE(PasswordMatches(ReadPasswordFile(path, why).value_or(""), "new one"));
}

TEST(PasswordFile, WhatIsNoPasswordFileIsSaid) {
  testing::TempDir dir;
  const struct {
    const char* contents;  // nullptr: no file
    const char* said;
  } cases[] = {
      {nullptr, "is not there"},
      {"", "holds no password hash"},
      {"hunter2\n", "holds no password hash"},
  };
  for (const auto& c : cases) {
    const std::string path = c.contents ? dir.Write("pw", c.contents) : dir.path() + "/missing";
    std::string why;
    EXPECT_FALSE(ReadPasswordFile(path, why)) << path;
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
  }
}

TEST(PasswordFile, AWriteThatCannotBeDoneFailsAndSaysSo) {
  // Nobody can make directories under /proc, not even root, so this fails whoever runs the test.
  EXPECT_THROW(WritePasswordFile("/proc/no/such/place/pw", "x"), platform::Failure);
}

// Standard input that is no terminal (a pipe, a file): one line.
TEST(AskNewPassword, TakesOneLineFromInputThatIsNoTerminal) {
  const struct {
    std::string input;
    bool given;
    // The password when one is given, otherwise a part of the reason.
    std::string password_or_reason;
  } cases[] = {
      {"open sesame\n", true, "open sesame"},
      {"open sesame\r\nsecond line\n", true, "open sesame"},
      {"no newline at the end", true, "no newline at the end"},
      {"\n", false, "no password given"},
      {"", false, "no password given"},
      {std::string(1100, 'x') + "\n", false, "longer than 1024 bytes"},
  };
  for (const auto& c : cases) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    // The whole input is written before anyone reads. The longest is 1101 bytes, which a pipe
    // holds without blocking.
    ASSERT_EQ(::write(pipe_fds[1], c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
    ::close(pipe_fds[1]);
    // With the write end closed, input that lacks a newline ends at end of file instead of waiting
    // for more.
    std::string why;
    const auto password = AskNewPassword(pipe_fds[0], -1, why);
    EXPECT_EQ(password.has_value(), c.given) << c.input;
    EXPECT_NE((password ? *password : why).find(c.password_or_reason), std::string::npos) << why;
    if (c.input.find("second line") != std::string::npos) {
      // Nothing after the line is taken from the input.
      char rest[32] = {};
      // A reader that fetched a whole block would have swallowed this second line too.
      EXPECT_EQ(std::string(rest, static_cast<std::size_t>(::read(pipe_fds[0], rest, sizeof rest))), "second line\n");
    }
    ::close(pipe_fds[0]);
  }
}

// On a terminal the password is asked for twice and never shown.
TEST(AskNewPassword, AsksTwiceOnATerminalWithoutEcho) {
  const struct {
    const char* second;
    bool given;
  } cases[] = {{"tiger lily\n", true}, {"tiger lilly\n", false}};
  for (const auto& c : cases) {
    platform::PtyPair pty;
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal.
    const int terminal = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    std::optional<std::string> password;
    std::string why;
    // The question blocks until it is answered, so it runs in its own thread while this one types.
    // `password` and `why` belong to that thread until the join.
    std::thread asking([&] { password = AskNewPassword(terminal, terminal, why); });
    // Typing waits for the prompt: text sent while the terminal still echoes would show up in
    // `seen`.
    std::string seen = pty.ReadAtLeast(std::string("New password: ").size());
    pty.WriteSome("tiger lily\n");
    while (seen.find("Same again: ") == std::string::npos) {
      const std::string more = pty.ReadAtLeast(1);
      // An empty read ends the loop, so a prompt that does not come cannot keep it spinning.
      if (more.empty()) break;
      seen += more;
    }
    pty.WriteSome(c.second);
    asking.join();
    seen += pty.ReadAvailable();
    ::close(terminal);
    EXPECT_NE(seen.find("New password: "), std::string::npos) << seen;
    // Both entries begin with this word, so one search finds an echo of either.
    EXPECT_EQ(seen.find("tiger"), std::string::npos) << "echoed: " << seen;
    EXPECT_EQ(password.has_value(), c.given) << why;
    if (c.given) {
      EXPECT_EQ(*password, "tiger lily");
    } else {
      EXPECT_NE(why.find("differ"), std::string::npos) << why;
    }
  }
}

}  // namespace
}  // namespace gabblebox::web
