// natterport run as a board runs it: a door directory with the bundled
// response base, DOOR.SYS naming COM1, COM1 set to a pty's slave and the
// test playing the caller on the master side; the node is headless (the
// door's output goes to a pipe).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "door_e2e_support.h"

namespace {

using gabblebox::e2e::CallerPty;
using gabblebox::e2e::ReadFile;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A door directory: the bundled data with a fast speeds.dat, DOOR.SYS on
// COM1 and door.cfg with the library's and the program's lines.
std::string MakeDoorDirectory() {
  const std::string dir = gabblebox::e2e::MakeDataDirectory("natterport-e2e");
  if (dir.empty()) return dir;
  gabblebox::e2e::WriteDoorFiles(dir);
  std::ofstream(dir + "/door.cfg", std::ios::binary | std::ios::app) << "Secret\r\nx\r\n100000\r\n-\r\n";
  return dir;
}

// The door on the pty's slave as COM1, headless (its output on a pipe).
struct Door : gabblebox::e2e::DoorProcess {
  void Start(const std::string& dir, const std::string& device, const std::string& config = "door.cfg") {
    Start(dir, device, std::vector<std::string>{config});
  }
  void Start(const std::string& dir, const std::string& device, std::vector<std::string> args) {
    DoorProcess::Start(dir, std::move(args), [device] {
      ::setenv("NATTERPORT_COM1", device.c_str(), 1);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
    });
  }
  std::string Output() { return Errors(); }
};

using gabblebox::e2e::Plain;

class Natterport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeDoorDirectory();
    ASSERT_FALSE(dir_.empty());
    ASSERT_TRUE(caller_.Ok());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Log() const { return ReadFile(dir_ + "/chatlog.txt"); }
  // The caller pages with a reason and waits for the chat screen.
  void PageToTheChat(CallerPty& caller, const std::string& reason = "testing") {
    caller.ReadsUntil("Download Gabblebox");
    caller.Types("1");
    caller.ReadsUntil("Reason: ");
    caller.Types(reason + "\r");
    caller.ReadsUntil("The sysop has arrived.", 20s);
    // The chat screen is drawn (its last dotted line is at row 22, which
    // the menu never reaches); keys typed before it would go to the screen
    // file's display.
    caller.ReadsUntil("\x1b[22;1f", 10s);
    std::this_thread::sleep_for(200ms);
  }
  // Waits until the chat log holds `text`.
  bool LogShows(const std::string& text, std::chrono::seconds limit = 15s) const {
    const auto until = Clock::now() + limit;
    while (Log().find(text) == std::string::npos) {
      if (Clock::now() >= until) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

  std::string dir_;
  CallerPty caller_;
  Door door_;
};

TEST_F(Natterport, ARemoteSessionFromMenuToGoodbye) {
  door_.Start(dir_, caller_.SlavePath());
  PageToTheChat(caller_, "just testing");
  ASSERT_TRUE(LogShows("COMPUTER: "));  // the opening line
  caller_.Types("how are you\r");
  ASSERT_TRUE(LogShows("John Public: how are you\r\nCOMPUTER: "));
  caller_.Types("bye\r");
  const std::string saw = Plain(caller_.ReadsUntil("Please wait", 30s));
  EXPECT_NE(saw.find("Returning you to The Night Owl"), std::string::npos);
  EXPECT_EQ(door_.WaitForExit(10s), 0) << door_.Output();
  EXPECT_NE(saw.find("6. Download Gabblebox"), std::string::npos);
  EXPECT_NE(saw.find(" Paging sysop, please wait."), std::string::npos);
  // The board's DOOR.SYS comes back as it wrote it but for the caller's
  // name, re-cased at start-up (line 10), and the time left (18 and 19).
  auto lines = [](const std::string& file) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < file.size();) {
      const auto end = file.find("\r\n", at);
      out.push_back(file.substr(at, end - at));
      at = end == std::string::npos ? file.size() : end + 2;
    }
    return out;
  };
  std::string board = ReadFile(GABBLEBOX_SOURCE_DIR "/tests/doorio/fixtures/doorsys_remote.sys");
  board.replace(0, 5, "COM1:");
  const auto sent = lines(board), back = lines(ReadFile(dir_ + "/DOOR.SYS"));
  ASSERT_EQ(back.size(), sent.size());
  for (std::size_t n = 1; n <= sent.size(); ++n) {
    if (n == 10) {
      EXPECT_EQ(back[n - 1], "John Public");
    } else if (n != 18 && n != 19) {
      EXPECT_EQ(back[n - 1], sent[n - 1]) << "line " << n;
    }
  }

  const std::string log = Log();
  std::vector<std::string> in_order = {
      "Gabblebox Chatlog", " ***** NEW USER ENTERED ON ", "John Public's reason for page was:\r\njust testing\r\n",
      "COMPUTER: ", "\r\n\r\nJohn Public: how are you\r\n", "\r\n\r\nJohn Public: bye\r\n",
      "((((( John Public TERMINATED FROM GABBLEBOX AT "};
  std::size_t at = 0;
  for (const std::string& entry : in_order) {
    const auto found = log.find(entry, at);
    ASSERT_NE(found, std::string::npos) << entry << "\n" << log;
    at = found + entry.size();
  }
}

TEST_F(Natterport, AHangUpOnAHeadlessNodeEndsTheDoorWithinFiveSeconds) {
  for (const char* when : {"menu", "reply"}) {
    SCOPED_TRACE(when);
    CallerPty caller;
    Door door;
    door.Start(dir_, caller.SlavePath());
    if (std::string(when) == "menu") {
      caller.ReadsUntil("Download Gabblebox");
    } else {
      PageToTheChat(caller);
      ASSERT_TRUE(LogShows("COMPUTER: "));  // the opening line is typed
      caller.Types("tell me about your board and its files please\r");
      std::this_thread::sleep_for(900ms);  // past the thinking pause, into the typing
    }
    const auto hung_up = Clock::now();
    caller.HangUp();
    EXPECT_EQ(door.WaitForExit(5s), 0) << door.Output();
    EXPECT_LT(Clock::now() - hung_up, 5s);
    EXPECT_EQ(ReadFile(dir_ + "/DOOR.SYS").substr(0, 5), "COM1:");
    EXPECT_NE(ReadFile(dir_ + "/DOOR.SYS"), std::string());
    // The log says how each session ended.
    const std::string log = Log();
    int ends = 0;
    for (auto at = log.find(", CARRIER LOST )))))\r\n"); at != std::string::npos;
         at = log.find(", CARRIER LOST )))))\r\n", at + 1)) {
      ++ends;
    }
    EXPECT_EQ(ends, std::string(when) == "menu" ? 1 : 2) << log;
  }
}

TEST_F(Natterport, SigtermInTheChatClosesInOrder) {
  door_.Start(dir_, caller_.SlavePath());
  PageToTheChat(caller_);
  ASSERT_TRUE(LogShows("COMPUTER: "));
  ::kill(door_.pid, SIGTERM);
  EXPECT_NE(Plain(caller_.ReadsUntil("Please wait", 10s)).find("Returning you to The Night Owl"), std::string::npos);
  EXPECT_EQ(door_.WaitForExit(10s), 0) << door_.Output();
  EXPECT_EQ(ReadFile(dir_ + "/DOOR.SYS").substr(0, 5), "COM1:");
  EXPECT_NE(Log().find(" TERMINATED FROM GABBLEBOX AT "), std::string::npos) << Log();
  EXPECT_NE(Log().find(", STOPPED BY A SIGNAL )))))\r\n"), std::string::npos) << Log();
}

TEST_F(Natterport, AFailureIsReportedOnStandardErrorAfterAnOrderlyClose) {
  std::filesystem::remove(dir_ + "/chat1.asc");
  door_.Start(dir_, caller_.SlavePath());
  const std::string saw = Plain(caller_.ReadsUntil("Please wait", 20s));
  EXPECT_EQ(saw.find("chat1.asc"), std::string::npos);  // the caller is told nothing of it
  EXPECT_EQ(door_.WaitForExit(10s), 1);
  // The file, the directory it was looked for in and why.
  EXPECT_NE(door_.Output().find("natterport: cannot read chat1.asc in " + dir_ + ": No such file or directory\n"),
            std::string::npos)
      << door_.Output();
  EXPECT_EQ(ReadFile(dir_ + "/DOOR.SYS").substr(0, 5), "COM1:");  // written back all the same
}

TEST_F(Natterport, TheDownloadItemSendsTheArchiveByZmodem) {
  if (::system("command -v sz >/dev/null && command -v rz >/dev/null") != 0) GTEST_SKIP() << "lrzsz missing";
  std::string archive;
  for (int i = 0; i < 20000; ++i) archive += static_cast<char>((i * 7919) % 256);  // every byte, 255 too
  std::ofstream(dir_ + "/gbbox1_2.zip", std::ios::binary) << archive;
  std::ofstream(dir_ + "/upload.bat") << "sz -q gbbox1_2.zip\n";  // no execute bit
  const std::string inbox = dir_ + "/inbox";
  std::filesystem::create_directory(inbox);

  door_.Start(dir_, caller_.SlavePath());
  caller_.ReadsUntil("Download Gabblebox");
  caller_.Types("6");
  caller_.ReadsUntil("Via Zmodem.");
  // The caller's terminal program: rz, its bytes relayed to and from the
  // pty's master side. It runs on a socket, not on the master itself: a
  // terminal mode set on a pty's master is the slave's, so rz restoring the
  // mode it found at its start would undo the door's raw line under it.
  int relay[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, relay), 0);
  const pid_t rz = ::fork();
  if (rz == 0) {
    ::dup2(relay[1], 0);
    ::dup2(relay[1], 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    if (::chdir(inbox.c_str()) != 0) ::_exit(126);
    ::execlp("rz", "rz", "-q", "-y", nullptr);
    ::_exit(127);
  }
  ::close(relay[1]);
  // Everything the door sends goes to rz while it runs, the menu drawn
  // after the transfer too; rz answers what it takes for a broken transfer
  // with more frames. The caller's program gives up a few seconds after the
  // menu has come (or when rz ends by itself).
  std::string to_rz;
  int status = 0;
  const auto until = Clock::now() + 30s;
  auto give_up = Clock::time_point::max();
  while (::waitpid(rz, &status, WNOHANG) == 0 && Clock::now() < std::min(until, give_up)) {
    pollfd fds[2] = {{caller_.Fd(), POLLIN, 0}, {relay[0], POLLIN, 0}};
    if (::poll(fds, 2, 20) <= 0) continue;
    char buf[4096];
    for (int from = 0; from < 2; ++from) {
      if ((fds[from].revents & POLLIN) == 0) continue;
      const ssize_t n = ::read(fds[from].fd, buf, sizeof buf);
      if (n <= 0) continue;
      if (from == 0) {
        to_rz.append(buf, static_cast<std::size_t>(n));
        (void)!::send(relay[0], buf, static_cast<std::size_t>(n), MSG_NOSIGNAL);
      } else {
        (void)!::write(caller_.Fd(), buf, static_cast<std::size_t>(n));
      }
    }
    if (give_up == Clock::time_point::max() && to_rz.find("Download Gabblebox") != std::string::npos) {
      give_up = Clock::now() + 3s;
    }
  }
  ::close(relay[0]);
  ::kill(rz, SIGKILL);
  ::waitpid(rz, nullptr, 0);
  EXPECT_EQ(ReadFile(inbox + "/gbbox1_2.zip"), archive);
  // The menu comes back afterwards, to rz or to the caller once rz has
  // gone. The receiver's frames, however late they came, chose nothing:
  // the caller's one 5 ends the session.
  std::size_t mark = caller_.Saw().size();
  if (to_rz.find("Download Gabblebox") == std::string::npos) {
    caller_.ReadsUntil("Download Gabblebox", 15s, mark);
    ASSERT_NE(caller_.Saw().find("Download Gabblebox", mark), std::string::npos);
  }
  const std::string seen = to_rz + caller_.Saw().substr(mark);
  mark = caller_.Saw().size();
  caller_.Types("5");
  EXPECT_NE(caller_.ReadsUntil("Please wait", 15s, mark).find("Please wait", mark), std::string::npos);
  EXPECT_EQ(Plain(seen + caller_.Saw().substr(mark)).find("Sysop is currently"), std::string::npos);
  EXPECT_EQ(door_.WaitForExit(15s), 0) << door_.Output();
  EXPECT_EQ(Log().find("checked sysop availability"), std::string::npos) << Log();
}

// The board starts every node with one configuration file and the node's
// drop file on the command line, written in lower case as boards on Linux do.
TEST_F(Natterport, OneConfigurationForEveryNodeWithTheDropFileOnTheCommandLine) {
  std::filesystem::create_directory(dir_ + "/node4");
  const std::string doorsys = ReadFile(dir_ + "/DOOR.SYS");
  std::filesystem::rename(dir_ + "/DOOR.SYS", dir_ + "/node4/door.sys");
  std::string config = ReadFile(dir_ + "/door.cfg");
  config.replace(0, config.find("\r\n"), "/bbs/node%N/door.sys");  // line 1 is not used
  std::ofstream(dir_ + "/door.cfg", std::ios::binary) << config;

  door_.Start(dir_, caller_.SlavePath(), std::vector<std::string>{"door.cfg", "DROPFILE=NODE4/DOOR.SYS"});
  caller_.ReadsUntil("Download Gabblebox");
  caller_.Types("5");
  EXPECT_NE(Plain(caller_.ReadsUntil("Please wait")).find("Returning you to The Night Owl"), std::string::npos);
  EXPECT_EQ(door_.WaitForExit(10s), 0) << door_.Output();
  // Written back where it was found.
  const std::string written = ReadFile(dir_ + "/node4/door.sys");
  EXPECT_EQ(written.substr(0, 5), "COM1:");
  EXPECT_NE(written, doorsys);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ + "/node4"), {}), 1);
}

TEST_F(Natterport, TwoNodesShareOneChatLogWithEveryEntryWhole) {
  CallerPty other;
  ASSERT_TRUE(other.Ok());
  // The second node has its own drop file and configuration.
  const std::string second = dir_ + "/node2";
  std::filesystem::create_directory(second);
  std::filesystem::copy_file(dir_ + "/DOOR.SYS", second + "/DOOR.SYS");
  std::ofstream(dir_ + "/door2.cfg", std::ios::binary)
      << second << "/DOOR.SYS\r\nThe Night Owl\r\nPat\r\nSysop\r\nSecret\r\nx\r\n100000\r\n-\r\n";
  Door door2;
  door_.Start(dir_, caller_.SlavePath());
  door2.Start(dir_, other.SlavePath(), "door2.cfg");
  std::thread a([&] {
    PageToTheChat(caller_, "node one");
    for (int i = 0; i < 3; ++i) {
      caller_.Types("line " + std::to_string(i) + " from the first node\r");
      std::this_thread::sleep_for(700ms);
    }
    caller_.Types("bye\r");
    caller_.ReadsUntil("Please wait", 30s);  // the goodbye is read, as a caller's terminal would
  });
  std::thread b([&] {
    PageToTheChat(other, "node two");
    for (int i = 0; i < 3; ++i) {
      other.Types("line " + std::to_string(i) + " from the second node\r");
      std::this_thread::sleep_for(500ms);
    }
    other.Types("bye\r");
    other.ReadsUntil("Please wait", 30s);
  });
  a.join();
  b.join();
  EXPECT_EQ(door_.WaitForExit(40s), 0);
  EXPECT_EQ(door2.WaitForExit(40s), 0);
  EXPECT_EQ(ReadFile(second + "/DOOR.SYS").substr(0, 5), "COM1:");  // each node wrote back its own
  // Every line of the log is one of the entries' own lines.
  const std::regex whole(
      "( {34}Gabblebox Chatlog| {34}By Pemberwick| |"
      " \\*\\*\\*\\*\\* NEW USER ENTERED ON [0-9-]+ AT [0-9:]+ GABBLEBOX \\*\\*\\*\\*\\*|"
      "John Public's reason for page was:|node (one|two)|John Public: line [0-2] from the (first|second) node|"
      "John Public: bye|COMPUTER: [^\r\n]*|\\(\\(\\(\\(\\( John Public TERMINATED FROM GABBLEBOX AT [0-9:]+ \\)\\)\\)\\)\\)|)");
  const std::string log = Log();
  std::size_t start = 0, lines = 0;
  for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2, ++lines) {
    const std::string line = log.substr(start, end - start);
    EXPECT_TRUE(std::regex_match(line, whole)) << "[" << line << "]";
  }
  EXPECT_EQ(start, log.size());  // ends with a whole line
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(log.find("John Public: line " + std::to_string(i) + " from the first node"), std::string::npos);
    EXPECT_NE(log.find("John Public: line " + std::to_string(i) + " from the second node"), std::string::npos);
  }
  EXPECT_EQ(log.find("Gabblebox Chatlog"), log.rfind("Gabblebox Chatlog"));  // one header
}

}  // namespace
