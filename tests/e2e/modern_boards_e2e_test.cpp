// natterport as today's boards start it: a DOOR32.SYS naming a telnet
// socket the door inherits (the test holds the other end and speaks
// telnet), the caller on the door's standard input and output (a pty, as a
// board's bridge gives it), and a caller's terminal that speaks UTF-8.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "door_e2e_support.h"

namespace {

using gabblebox::e2e::DoorProcess;
using gabblebox::e2e::Plain;
using gabblebox::e2e::ReadFile;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char IAC = '\xff', DONT = '\xfe', DO = '\xfd', WONT = '\xfc', WILL = '\xfb', SB = '\xfa', SE = '\xf0';
constexpr char kEcho = 1, kSga = 3, kBinary = 0, kNaws = 31;

std::string MakeDir() { return gabblebox::e2e::MakeDataDirectory("natterport-modern"); }

void WriteConfig(const std::string& dir, const std::string& dropfile) {
  std::ofstream(dir + "/door.cfg", std::ios::binary)
      << dropfile << "\r\nThe Night Owl\r\nPat\r\nSysop\r\nSecret\r\nx\r\n100000\r\n-\r\n";
}

// The far end of the caller's line: a socket or a pty master.
class Far {
 public:
  explicit Far(int fd) : fd_(fd) {}
  ~Far() { Close(); }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }
  void Send(const std::string& bytes) { ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // Reads until `text` has come at or after `from`; all seen.
  const std::string& Until(const std::string& text, std::chrono::seconds limit = 15s, std::size_t from = 0) {
    const auto until = Clock::now() + limit;
    while (saw_.find(text, from) == std::string::npos && Clock::now() < until) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) saw_.append(buf, static_cast<std::size_t>(n));
      else if (n == 0) break;
    }
    return saw_;
  }
  const std::string& Saw() const { return saw_; }

 private:
  int fd_;
  std::string saw_;
};


class ModernBoards : public ::testing::Test {
 protected:
  void SetUp() override {
    ::signal(SIGPIPE, SIG_IGN);  // a door that has gone is a failed expectation, not the end of the test
    dir_ = MakeDir();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

// The door on a socket it inherits as descriptor 5, telnet unless RAWSOCKET.
struct SocketDoor {
  explicit SocketDoor(const std::string& dir, const std::string& words = "") {
    int pair[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
    far = std::make_unique<Far>(pair[0]);
    std::ofstream(dir + "/door32.sys", std::ios::binary)
        << "2\n5\n115200\nTestBoard 1.0\n17\nAnn Caller\nannie\n30\n546\n1\n2\n";
    WriteConfig(dir, "door32.sys");
    std::vector<std::string> args{"door.cfg"};
    if (!words.empty()) args.push_back(words);
    const int door_end = pair[1];
    board_copy = ::fcntl(pair[1], F_DUPFD_CLOEXEC, 10);  // the board keeps the call too
    door.Start(dir, args, [door_end] {
      // Descriptor 5 without close-on-exec: the door inherits it (dup2 onto
      // itself would leave the flag set).
      if (door_end == 5) ::fcntl(5, F_SETFD, 0);
      else ::dup2(door_end, 5);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
    });
    ::close(pair[1]);
  }
  ~SocketDoor() {
    if (board_copy >= 0) ::close(board_copy);
  }
  std::unique_ptr<Far> far;
  DoorProcess door;
  int board_copy = -1;
};

TEST_F(ModernBoards, ATelnetSocketFromDoor32Sys) {
  const std::string door32 = "2\n5\n115200\nTestBoard 1.0\n17\nAnn Caller\nannie\n30\n546\n1\n2\n";
  SocketDoor s(dir_);
  Far& caller = *s.far;
  // The door's options first: it will echo, suppress go-ahead, be binary,
  // and asks for binary and the window size.
  const std::string greeting = caller.Until(std::string{IAC, DO, kNaws});
  for (const std::string& option : {std::string{IAC, WILL, kEcho}, std::string{IAC, WILL, kSga}, std::string{IAC, WILL, kBinary},
                                   std::string{IAC, DO, kBinary}}) {
    EXPECT_NE(greeting.find(option), std::string::npos);
  }
  caller.Send(std::string{IAC, DO, kEcho, IAC, DO, kSga, IAC, DO, kBinary, IAC, WILL, kBinary, IAC, WILL, kNaws,
                          IAC, SB, kNaws, 0, 80, 0, 25, IAC, SE});
  caller.Until("Download Gabblebox");
  caller.Send("1");
  caller.Until("Reason: ");
  // A 255 (the PC's blank-looking character) typed as IAC IAC, an IAC command
  // in the middle of the line, and the line ended by CR NUL.
  caller.Send(std::string("ab") + IAC + IAC + "c" + IAC + '\xf1' /* NOP */ + IAC + '\xf6' /* AYT */ + "d\r" + '\0');
  caller.Until("The sysop has arrived.", 20s);
  // The echo of the 255 came back doubled.
  EXPECT_NE(Plain(caller.Saw()).find(std::string("ab") + IAC + IAC + "c"), std::string::npos);
  caller.Until("\x1b[22;1f", 10s);
  std::this_thread::sleep_for(200ms);
  caller.Send("hello there\r\n");  // CR LF: one Enter
  for (const auto until = Clock::now() + 15s;
       ReadFile(dir_ + "/chatlog.txt").find("Ann Caller: hello there\r\nCOMPUTER: ") == std::string::npos &&
       Clock::now() < until;) {
    std::this_thread::sleep_for(20ms);
  }
  const std::string log = ReadFile(dir_ + "/chatlog.txt");
  EXPECT_NE(log.find("Ann Caller's reason for page was:\r\nab\xff" "cd\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\nAnn Caller: hello there\r\nCOMPUTER: "), std::string::npos) << log;
  EXPECT_EQ(log.find("\r\nAnn Caller: \r\n"), std::string::npos);  // the LF after CR was no second Enter
  // A hang-up mid-chat ends the headless door; DOOR32.SYS is left as the board wrote it.
  const auto hung_up = Clock::now();
  caller.Close();
  EXPECT_EQ(s.door.WaitForExit(5s), 0) << s.door.Errors();
  EXPECT_LT(Clock::now() - hung_up, 5s);
  EXPECT_EQ(ReadFile(dir_ + "/door32.sys"), door32);
}

// The caller's terminal program receiving by Zmodem over telnet: rz behind a
// small telnet client that undoubles the door's 255s, drops its commands and
// doubles its own 255s. Returns when rz has ended.
void ReceiveOverTelnet(int socket, const std::string& inbox) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const pid_t rz = ::fork();
  if (rz == 0) {
    ::dup2(pair[1], 0);
    ::dup2(pair[1], 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    if (::chdir(inbox.c_str()) != 0) ::_exit(126);
    ::execlp("rz", "rz", "-q", "-y", nullptr);
    ::_exit(127);
  }
  ::close(pair[1]);
  const int rz_end = pair[0];
  bool iac = false;
  int skip = 0;  // bytes of a negotiation still to drop
  const auto until = Clock::now() + 30s;
  while (Clock::now() < until) {
    int status = 0;
    if (::waitpid(rz, &status, WNOHANG) == rz) break;
    pollfd fds[2] = {{socket, POLLIN, 0}, {rz_end, POLLIN, 0}};
    if (::poll(fds, 2, 50) <= 0) continue;
    char buf[8192];
    if (fds[0].revents & POLLIN) {
      const ssize_t n = ::read(socket, buf, sizeof buf);
      if (n <= 0) break;
      std::string data;
      for (ssize_t i = 0; i < n; ++i) {
        const char c = buf[i];
        if (skip > 0) { --skip; continue; }
        if (iac) {
          iac = false;
          if (c == IAC) data += c;
          else if (c == WILL || c == WONT || c == DO || c == DONT) skip = 1;
          continue;
        }
        if (c == IAC) { iac = true; continue; }
        data += c;
      }
      if (!data.empty() && ::write(rz_end, data.data(), data.size()) < 0) break;
    }
    if (fds[1].revents & POLLIN) {
      const ssize_t n = ::read(rz_end, buf, sizeof buf);
      if (n <= 0) continue;
      std::string wire;
      for (ssize_t i = 0; i < n; ++i) {
        wire += buf[i];
        if (buf[i] == IAC) wire += IAC;
      }
      if (::write(socket, wire.data(), wire.size()) < 0) break;
    }
  }
  ::kill(rz, SIGKILL);
  ::waitpid(rz, nullptr, 0);
  ::close(rz_end);
}

TEST_F(ModernBoards, TheArchiveDownloadOverATelnetSocket) {
  if (::system("command -v sz >/dev/null && command -v rz >/dev/null") != 0) GTEST_SKIP() << "lrzsz missing";
  std::string archive;
  for (int i = 0; i < 30000; ++i) archive += static_cast<char>((i * 7919 + i / 7) % 256);  // 255s among them
  std::ofstream(dir_ + "/gbbox1_2.zip", std::ios::binary) << archive;
  std::ofstream(dir_ + "/upload.bat") << "sz -q gbbox1_2.zip\n";
  const std::string inbox = dir_ + "/inbox";
  std::filesystem::create_directory(inbox);
  SocketDoor s(dir_);
  Far& caller = *s.far;
  caller.Until("Download Gabblebox");
  caller.Send("6");
  const std::size_t mark = caller.Until("Via Zmodem.").size();
  ReceiveOverTelnet(caller.fd(), inbox);
  EXPECT_EQ(ReadFile(inbox + "/gbbox1_2.zip"), archive);
  EXPECT_NE(caller.Until("Download Gabblebox", 15s, mark).find("Download Gabblebox", mark), std::string::npos);
  caller.Send("5");
  caller.Until("Please wait", 20s, mark);  // the caller reads the goodbye, or the door waits for him
  EXPECT_EQ(s.door.WaitForExit(15s), 0) << s.door.Errors();
}

TEST_F(ModernBoards, ARawSocketPassesEveryByteUnchanged) {
  SocketDoor s(dir_, "RAWSOCKET");
  Far& caller = *s.far;
  caller.Until("Download Gabblebox");
  EXPECT_EQ(caller.Saw().find(IAC), std::string::npos);  // no negotiation
  caller.Send("1");
  caller.Until("Reason: ");
  caller.Send(std::string("x") + IAC + "y\r");
  caller.Until("The sysop has arrived.", 20s);
  EXPECT_NE(Plain(caller.Saw()).find(std::string("x") + IAC + "y"), std::string::npos);  // echoed once, not doubled
  EXPECT_EQ(caller.Saw().find(std::string{IAC, IAC}), std::string::npos);
  caller.Close();
  EXPECT_EQ(s.door.WaitForExit(5s), 0) << s.door.Errors();
}

TEST_F(ModernBoards, ASerialHandleFromDoor32Sys) {
  // A pty's slave stands for the board's serial port, inherited as fd 5.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ::grantpt(master);
  ::unlockpt(master);
  char name[128];
  ::ptsname_r(master, name, sizeof name);
  const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  std::ofstream(dir_ + "/door32.sys", std::ios::binary) << "1\n5\n38400\nTestBoard 1.0\n17\nAnn Caller\nannie\n30\n60\n1\n2\n";
  WriteConfig(dir_, "door32.sys");
  Far caller(master);
  DoorProcess door;
  door.Start(dir_, {"door.cfg"}, [slave] {
    if (slave == 5) ::fcntl(5, F_SETFD, 0);
    else ::dup2(slave, 5);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
  });
  caller.Until("Download Gabblebox");
  caller.Send("5");
  EXPECT_NE(Plain(caller.Until("Please wait")).find("Returning you to The Night Owl"), std::string::npos);
  EXPECT_EQ(door.WaitForExit(10s), 0) << door.Errors();
  ::close(slave);
}

TEST_F(ModernBoards, AHandleThatIsNoSocketEndsTheDoorWithAMessage) {
  const std::string door32 = "2\n9\n115200\nTestBoard 1.0\n17\nAnn Caller\nannie\n30\n546\n1\n2\n";
  std::ofstream(dir_ + "/door32.sys", std::ios::binary) << door32;
  WriteConfig(dir_, "door32.sys");
  DoorProcess door;
  door.Start(dir_, {"door.cfg"}, [] {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
  });
  EXPECT_EQ(door.WaitForExit(5s), 1);
  EXPECT_NE(door.Errors().find("DOOR32.SYS names socket 9, which is not an open socket of this door"),
            std::string::npos);
  EXPECT_EQ(ReadFile(dir_ + "/door32.sys"), door32);
}

// The caller on the door's standard input and output: a pty, as a board's
// bridge gives it.
struct StdioDoor {
  StdioDoor(const std::string& dir, std::vector<std::string> args) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::grantpt(master);
    ::unlockpt(master);
    char name[128];
    ::ptsname_r(master, name, sizeof name);
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::tcgetattr(slave, &before);
    slave_fd = slave;
    far = std::make_unique<Far>(master);
    door.Start(dir, std::move(args), [slave] {
      ::setsid();  // no controlling terminal at all: the node is headless (BoardPtyDoor makes the pty one)
      ::dup2(slave, 0);
      ::dup2(slave, 1);
    });
  }
  ~StdioDoor() {
    if (slave_fd >= 0) ::close(slave_fd);
  }
  termios before{};
  int slave_fd = -1;
  std::unique_ptr<Far> far;
  DoorProcess door;
};

TEST_F(ModernBoards, StandardIoCallersByWordAndByDoor32Handle) {
  for (const bool by_word : {true, false}) {
    SCOPED_TRACE(by_word ? "STDIO" : "DOOR32.SYS handle -1");
    if (by_word) {
      gabblebox::e2e::WriteDoorFiles(dir_);  // DOOR.SYS names COM1; STDIO takes the caller from standard I/O
      WriteConfig(dir_, dir_ + "/DOOR.SYS");
    } else {
      std::ofstream(dir_ + "/door32.sys", std::ios::binary)
          << "2\n-1\n38400\nTestBoard 1.0\n17\nAnn Caller\nannie\n30\n60\n1\n2\n";
      WriteConfig(dir_, "door32.sys");
    }
    StdioDoor s(dir_, by_word ? std::vector<std::string>{"door.cfg", "STDIO"} : std::vector<std::string>{"door.cfg"});
    Far& caller = *s.far;
    caller.Until("Download Gabblebox");
    termios during{};
    ::tcgetattr(s.slave_fd, &during);
    EXPECT_EQ(during.c_lflag & ICANON, 0u);  // raw while the door runs
    caller.Send("2");  // the status check: "AVAILABLE", then the menu again
    const std::size_t mark = caller.Until("AVAILABLE").size();
    caller.Until("Download Gabblebox", 15s, mark);  // the menu again: a key typed before it would go to its drawing
    caller.Send("5");
    EXPECT_NE(Plain(caller.Until("Please wait")).find("Returning you to The Night Owl"), std::string::npos);
    EXPECT_EQ(s.door.WaitForExit(10s), 0) << s.door.Errors();
    termios after{};
    ::tcgetattr(s.slave_fd, &after);
    EXPECT_EQ(after.c_lflag, s.before.c_lflag);  // given back as it was
    EXPECT_EQ(after.c_iflag, s.before.c_iflag);
  }
}

// The caller on a pty that is the door's standard input, output and error
// and its controlling terminal (setsid, TIOCSCTTY), as boards start doors
// with forkpty() or a pty module. Standard error is the pty too, so the
// door's report is not read here.
struct BoardPtyDoor {
  // `com1_too`: the drop file's COM1 is that pty as well (NATTERPORT_COM1).
  BoardPtyDoor(const std::string& dir, std::vector<std::string> args, bool com1_too = false) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::grantpt(master);
    ::unlockpt(master);
    char name[128];
    ::ptsname_r(master, name, sizeof name);
    slave_path = name;
    far = std::make_unique<Far>(master);
    door.Start(dir, std::move(args), [name, com1_too] {
      ::setsid();
      const int slave = ::open(name, O_RDWR | O_NOCTTY);
      ::ioctl(slave, TIOCSCTTY, 0);
      for (int fd : {0, 1, 2}) ::dup2(slave, fd);
      if (com1_too) ::setenv("NATTERPORT_COM1", name, 1);
    });
  }
  std::string slave_path;
  std::unique_ptr<Far> far;
  DoorProcess door;
};

bool LogShows(const std::string& dir, const std::string& text, std::chrono::seconds limit = 15s) {
  for (const auto until = Clock::now() + limit; Clock::now() < until; std::this_thread::sleep_for(20ms)) {
    if (ReadFile(dir + "/chatlog.txt").find(text) != std::string::npos) return true;
  }
  return false;
}

// What only the sysop's screen (curses) would send: the status line's texts
// and the character-set selection curses writes.
void ExpectOnlyTheDoorsOutput(const std::string& saw) {
  for (const char* sysop_only : {"Timeleft", "(Local)", "F5-Shell", "\x1b(B"}) {
    EXPECT_EQ(saw.find(sysop_only), std::string::npos) << "the caller was sent \"" << sysop_only << "\"";
  }
}

// The caller's keys are the caller's: F5 and F10 in the chat are no sysop's
// keys (no shell on his line, no break-in), his lines reach the chat, a
// program run on the line leaves the door able to end on a hang-up and on
// SIGTERM within 5 s.
TEST_F(ModernBoards, ABoardsPtyAsControllingTerminalIsTheCallersLineAndNoSysopsTerminal) {
  gabblebox::e2e::WriteDoorFiles(dir_);
  WriteConfig(dir_, dir_ + "/DOOR.SYS");
  std::ofstream(dir_ + "/gbbox1_2.zip") << "archive";
  // The program's messages on its standard error are the sysop's, not the caller's.
  std::ofstream(dir_ + "/upload.bat") << "printf 'file sent\\r\\n'; echo sz-message >&2\n";
  for (const bool by_signal : {false, true}) {
    SCOPED_TRACE(by_signal ? "SIGTERM" : "hang-up");
    std::filesystem::remove(dir_ + "/chatlog.txt");
    BoardPtyDoor s(dir_, {"door.cfg", "STDIO"});
    Far& caller = *s.far;
    caller.Until("Download Gabblebox");
    caller.Send("6");
    std::size_t mark = caller.Until("file sent").size();
    ASSERT_NE(caller.Saw().find("file sent"), std::string::npos);
    caller.Until("Download Gabblebox", 15s, mark);
    std::this_thread::sleep_for(500ms);  // past the quiet time after a transfer
    caller.Send("1");
    caller.Until("Reason: ");
    caller.Send("help\r");
    mark = caller.Until("The sysop has arrived.", 20s).size();
    caller.Until("\x1b[22;1f", 10s, mark);
    std::this_thread::sleep_for(300ms);
    caller.Send("\x1b[15~");  // F5
    caller.Send("\x1b[21~");  // F10
    caller.Send("id\r");
    EXPECT_TRUE(LogShows(dir_, "John Public: id\r\n")) << ReadFile(dir_ + "/chatlog.txt");
    const std::string saw = caller.Until("uid=", 2s);
    EXPECT_EQ(saw.find("uid="), std::string::npos);
    EXPECT_EQ(Plain(saw).find("shelled to DOS"), std::string::npos);
    ExpectOnlyTheDoorsOutput(saw);
    EXPECT_EQ(saw.find("sz-message"), std::string::npos);
    const auto ended = Clock::now();
    if (by_signal) {
      ::kill(s.door.pid, SIGTERM);
      EXPECT_NE(Plain(caller.Until("Please wait", 5s)).find("Returning you to The Night Owl"), std::string::npos);
    } else {
      caller.Close();
    }
    EXPECT_TRUE(s.door.WaitForExit(5s).has_value());
    EXPECT_LT(Clock::now() - ended, 5s);
  }
}

// The same pty named as the drop file's COM1 (a board that runs its doors
// on the caller's serial line as standard I/O): the line is the caller's,
// the node headless.
TEST_F(ModernBoards, ACom1ThatIsAlsoTheDoorsStandardIoIsNoSysopsTerminal) {
  gabblebox::e2e::WriteDoorFiles(dir_);
  WriteConfig(dir_, dir_ + "/DOOR.SYS");
  BoardPtyDoor s(dir_, {"door.cfg"}, true);
  Far& caller = *s.far;
  caller.Until("Download Gabblebox");
  caller.Send("2");  // read by the door, not by a keyboard of the sysop's
  caller.Until("AVAILABLE");
  ExpectOnlyTheDoorsOutput(caller.Saw());
  const auto hung_up = Clock::now();
  caller.Close();
  EXPECT_TRUE(s.door.WaitForExit(5s).has_value());
  EXPECT_LT(Clock::now() - hung_up, 5s);
}

// A board that hands the door its caller elsewhere (COM1, a DOOR32.SYS
// socket) yet starts it on a pty of its own that nobody reads: HEADLESS
// says the node has no sysop's terminal, so nothing is drawn there and a
// hang-up ends the door.
TEST_F(ModernBoards, HeadlessNodesOnAPtyNobodyReads) {
  for (const bool socket : {false, true}) {
    SCOPED_TRACE(socket ? "DOOR32.SYS socket" : "COM1");
    const int unread = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::grantpt(unread);
    ::unlockpt(unread);
    char name[128];
    ::ptsname_r(unread, name, sizeof name);
    auto on_unread_pty = [name] {
      ::setsid();
      const int slave = ::open(name, O_RDWR | O_NOCTTY);
      ::ioctl(slave, TIOCSCTTY, 0);
      for (int fd : {0, 1}) ::dup2(slave, fd);
    };
    gabblebox::e2e::CallerPty pty;
    int pair[2] = {-1, -1};
    std::unique_ptr<Far> caller;
    DoorProcess door;
    if (socket) {
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
      std::ofstream(dir_ + "/door32.sys", std::ios::binary)
          << "2\n5\n115200\nTestBoard 1.0\n17\nAnn Caller\nannie\n30\n546\n1\n2\n";
      WriteConfig(dir_, "door32.sys");
      caller = std::make_unique<Far>(pair[0]);
      door.Start(dir_, {"door.cfg", "RAWSOCKET", "HEADLESS"}, [&] {
        on_unread_pty();
        ::dup2(pair[1], 5);
      });
      ::close(pair[1]);
    } else {
      gabblebox::e2e::WriteDoorFiles(dir_);
      WriteConfig(dir_, dir_ + "/DOOR.SYS");
      caller = std::make_unique<Far>(::fcntl(pty.Fd(), F_DUPFD_CLOEXEC, 0));
      door.Start(dir_, {"door.cfg", "HEADLESS"}, [&] {
        on_unread_pty();
        ::setenv("NATTERPORT_COM1", pty.SlavePath().c_str(), 1);
      });
    }
    caller->Until("Download Gabblebox");
    ASSERT_NE(caller->Saw().find("Download Gabblebox"), std::string::npos);
    const auto hung_up = Clock::now();
    caller->Close();
    pty.HangUp();
    EXPECT_TRUE(door.WaitForExit(5s).has_value());
    EXPECT_LT(Clock::now() - hung_up, 5s);
    ::fcntl(unread, F_SETFL, O_NONBLOCK);
    char byte;
    EXPECT_LT(::read(unread, &byte, 1), 1) << "something was drawn on the pty nobody reads";
    ::close(unread);
  }
}

// A board that runs its doors on standard I/O may write a local line in the
// drop file (DOOR32.SYS comm type 0, DOOR.SYS COM0:); STDIO still puts the
// caller on standard input and output, on a pty as on pipes.
TEST_F(ModernBoards, StdioWinsOverADropFilesLocalLine) {
  std::string doorsys = ReadFile(GABBLEBOX_SOURCE_DIR "/tests/doorio/fixtures/doorsys_remote.sys");
  doorsys.replace(0, 5, "COM0:");
  for (const bool door32 : {true, false}) {
    if (door32) {
      std::ofstream(dir_ + "/door32.sys", std::ios::binary)
          << "0\n0\n0\nTestBoard 1.0\n17\nAnn Caller\nannie\n30\n60\n1\n2\n";
      WriteConfig(dir_, "door32.sys");
    } else {
      std::ofstream(dir_ + "/DOOR.SYS", std::ios::binary) << doorsys;
      WriteConfig(dir_, "DOOR.SYS");
    }
    for (const bool pipes : {false, true}) {
      SCOPED_TRACE(std::string(door32 ? "DOOR32.SYS comm type 0" : "DOOR.SYS COM0:") + (pipes ? ", pipes" : ", pty"));
      std::unique_ptr<BoardPtyDoor> on_pty;
      DoorProcess on_pipes;
      int in[2] = {-1, -1}, out[2] = {-1, -1};
      std::unique_ptr<Far> pipe_caller;
      if (pipes) {
        ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        on_pipes.Start(dir_, {"door.cfg", "STDIO"}, [&] {
          ::dup2(in[0], 0);
          ::dup2(out[1], 1);
        });
        ::close(in[0]);
        ::close(out[1]);
        pipe_caller = std::make_unique<Far>(out[0]);
      } else {
        on_pty = std::make_unique<BoardPtyDoor>(dir_, std::vector<std::string>{"door.cfg", "STDIO"});
      }
      Far& caller = pipes ? *pipe_caller : *on_pty->far;
      DoorProcess& door = pipes ? on_pipes : on_pty->door;
      const int keys = pipes ? in[1] : caller.fd();
      caller.Until("Download Gabblebox");
      EXPECT_EQ(caller.Saw().find("(Local)"), std::string::npos);
      ASSERT_EQ(::write(keys, "5", 1), 1);
      EXPECT_NE(Plain(caller.Until("Please wait")).find("Returning you to The Night Owl"), std::string::npos);
      EXPECT_EQ(door.WaitForExit(10s), 0);
      if (pipes) ::close(in[1]);
    }
  }
}

TEST_F(ModernBoards, EndOfInputOnStandardIoIsAHangUp) {
  gabblebox::e2e::WriteDoorFiles(dir_);
  WriteConfig(dir_, dir_ + "/DOOR.SYS");
  int in[2], out[2];
  ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  DoorProcess door;
  door.Start(dir_, {"door.cfg", "STDIO"}, [&] {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
  });
  ::close(in[0]);
  ::close(out[1]);
  Far caller(out[0]);
  caller.Until("Download Gabblebox");
  ::close(in[1]);  // the board's side of the caller's input ends
  EXPECT_EQ(door.WaitForExit(5s), 0) << door.Errors();
  EXPECT_EQ(ReadFile(dir_ + "/DOOR.SYS").substr(0, 5), "COM1:");  // written back
}

TEST_F(ModernBoards, Utf8TerminalsGetUtf8AndAClearThatClears) {
  gabblebox::e2e::WriteDoorFiles(dir_);
  WriteConfig(dir_, dir_ + "/DOOR.SYS");
  StdioDoor s(dir_, {"door.cfg", "STDIO", "UTF8"});
  Far& caller = *s.far;
  const std::string menu = caller.Until("Download Gabblebox");
  EXPECT_NE(menu.find("\x1b[H\x1b[2J"), std::string::npos);  // the clear screen, no form feed
  EXPECT_EQ(menu.find('\f'), std::string::npos);
  EXPECT_NE(menu.find("\xe2\x95\x94"), std::string::npos);  // the title's box corner (201) as U+2554
  EXPECT_EQ(menu.find('\xc9'), std::string::npos);          // and never as the PC byte
  caller.Send("1");
  caller.Until("Reason: ");
  // "é" typed as UTF-8, its second byte in a read of its own.
  caller.Send("caf\xc3");
  std::this_thread::sleep_for(100ms);
  caller.Send("\xa9\r");
  caller.Until("The sysop has arrived.", 20s);
  EXPECT_NE(Plain(caller.Saw()).find("caf\xc3\xa9"), std::string::npos);  // echoed back as UTF-8
  for (const auto until = Clock::now() + 5s;
       ReadFile(dir_ + "/chatlog.txt").find("caf\x82") == std::string::npos && Clock::now() < until;) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_NE(ReadFile(dir_ + "/chatlog.txt").find("reason for page was:\r\ncaf\x82\r\n"), std::string::npos);  // PC 130
  caller.Close();
  EXPECT_TRUE(s.door.WaitForExit(5s).has_value());
}

// The caller on standard I/O (a pty of a bridge), the sysop's screen the
// door's controlling terminal (a tmux pane): F5 there opens the shell on
// the sysop's terminal, never on the caller's line.
TEST_F(ModernBoards, TheSysopsShellRunsOnHisControllingTerminalNotOnTheCallersLine) {
  using gabblebox::e2e::Shell;
  if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux missing";
  gabblebox::e2e::WriteDoorFiles(dir_);
  WriteConfig(dir_, dir_ + "/DOOR.SYS");
  gabblebox::e2e::CallerPty caller;
  ASSERT_TRUE(caller.Ok());
  const std::string tmux = "tmux -L stdio-shell-e2e-" + std::to_string(::getpid()) + " -f /dev/null ";
  Shell(tmux + "new-session -d -x 80 -y 25 -c " + dir_ + " 'env SHELL=/bin/sh " + GABBLEBOX_NATTERPORT +
        " door.cfg STDIO <" + caller.SlavePath() + " >" + caller.SlavePath() + "; echo EXIT=$?; sleep 30'");
  auto shows = [&](const std::string& text) {
    std::string pane;
    for (const auto until = Clock::now() + 15s; Clock::now() < until; std::this_thread::sleep_for(50ms)) {
      pane = Shell(tmux + "capture-pane -p");
      if (pane.find(text) != std::string::npos) break;
    }
    return pane;
  };
  EXPECT_NE(shows("Timeleft").find("Timeleft"), std::string::npos);  // the sysop's screen is the pane
  caller.ReadsUntil("Download Gabblebox");
  caller.Types("1");
  caller.ReadsUntil("Reason: ");
  caller.Types("help\r");
  caller.ReadsUntil("Paging sysop");
  Shell(tmux + "send-keys Space");  // the sysop answers the page
  caller.ReadsUntil("\x1b[22;1f", 20s);
  Shell(tmux + "send-keys F5");
  caller.ReadsUntil("shelled to DOS");
  std::this_thread::sleep_for(500ms);
  Shell(tmux + "send-keys 'echo SHELL-HERE-$((6*7))' Enter");
  const std::string pane = shows("SHELL-HERE-42");
  EXPECT_NE(pane.find("SHELL-HERE-42"), std::string::npos) << pane;
  Shell(tmux + "send-keys 'exit' Enter");
  const std::size_t mark = caller.Saw().size();
  caller.ReadsUntil("shelled to DOS", 2s, mark);  // anything the shell might have sent meanwhile
  EXPECT_EQ(caller.Saw().find("SHELL-HERE"), std::string::npos);
  Shell(tmux + "send-keys Escape");  // the sysop ends the session
  EXPECT_NE(caller.ReadsUntil("Returning you to").find("Returning you to"), std::string::npos);
  EXPECT_NE(shows("EXIT=0").find("EXIT=0"), std::string::npos);
  Shell(tmux + "kill-server 2>/dev/null");
}

// A caller with a real telnet client in tmux, through the small test board.
TEST_F(ModernBoards, ARealTelnetClientThroughATestBoard) {
  using gabblebox::e2e::Shell;
  if (Shell("command -v telnet").empty() || Shell("command -v tmux").empty()) GTEST_SKIP() << "telnet or tmux missing";
  WriteConfig(dir_, "door32.sys");
  const std::string port_file = dir_ + "/port";
  const std::string board = std::string(GABBLEBOX_TEST_BOARD) + " " + port_file + " " + dir_ + " " +
                            GABBLEBOX_NATTERPORT + " door.cfg UTF8";  // a terminal of today
  const std::string tmux = "tmux -L telnet-e2e-" + std::to_string(::getpid()) + " -f /dev/null ";
  Shell(tmux + "new-session -d -x 80 -y 25 -s board '" + board + "; echo BOARD=$?; sleep 30'");
  std::string port;
  for (const auto until = Clock::now() + 5s; port.empty() && Clock::now() < until; std::this_thread::sleep_for(20ms)) {
    port = ReadFile(port_file);
  }
  ASSERT_FALSE(port.empty());
  port = port.substr(0, port.find('\n'));
  Shell(tmux + "new-window -t board -n caller 'telnet 127.0.0.1 " + port + "; sleep 30'");
  auto pane = [&] { return Shell(tmux + "capture-pane -p -t board:caller"); };
  auto shows = [&](const std::string& text) {
    std::string p;
    for (const auto until = Clock::now() + 15s; Clock::now() < until; std::this_thread::sleep_for(50ms)) {
      p = pane();
      if (p.find(text) != std::string::npos) break;
    }
    return p;
  };
  std::string screen = shows("6. Download Gabblebox");
  ASSERT_NE(screen.find("6. Download Gabblebox"), std::string::npos) << screen;
  // The screen was cleared (telnet's own "Trying..." and "Escape character"
  // lines are gone) and the title's box is drawn with its own glyphs.
  EXPECT_EQ(screen.find("Escape character"), std::string::npos) << screen;
  EXPECT_EQ(screen.rfind("\xe2\x95\x94", 0), 0u) << screen;  // the box's corner at row 1, column 1
  // Character mode: one key, no Enter, reaches the door.
  Shell(tmux + "send-keys -t board:caller 2");
  screen = shows("AVAILABLE");
  EXPECT_NE(screen.find("AVAILABLE"), std::string::npos) << screen;
  shows("Download Gabblebox");
  std::this_thread::sleep_for(2500ms);  // the menu is drawn again after the status check
  Shell(tmux + "send-keys -t board:caller 1");
  shows("Reason:");
  Shell(tmux + "send-keys -t board:caller 'abc'");
  screen = shows("abc");
  EXPECT_EQ(screen.find("aabbcc"), std::string::npos) << screen;  // echoed once, by the door
  Shell(tmux + "send-keys -t board:caller Enter");  // telnet's Enter ends the line
  screen = shows("Paging sysop");
  EXPECT_NE(screen.find("Paging sysop"), std::string::npos) << screen;
  Shell(tmux + "kill-server 2>/dev/null");
}

}  // namespace
