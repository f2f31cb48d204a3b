// The mistakes a new sysop makes, run as he makes them, and what each
// program then says: the file or device, the reason and what to do, and the
// exit status a board's log or a shell shows.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "door_e2e_support.h"

namespace {

using gabblebox::e2e::ReadFile;

struct Mistake {
  std::string what;
  const char* program;
  std::vector<std::string> args;
  std::string directory;  // started in
  std::map<std::string, std::string> environment;
  int status;
  std::vector<std::string> err;  // each among standard error
  std::vector<std::string> out;  // each among standard output
};

struct Ran {
  pid_t pid = -1;
  std::string out_path;
  std::string err_path;
};

// Starts `m` with standard input on /dev/null and its output in files.
Ran Start(const Mistake& m, const std::string& scratch, int index) {
  Ran ran{-1, scratch + "/out" + std::to_string(index), scratch + "/err" + std::to_string(index)};
  ran.pid = ::fork();
  if (ran.pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(ran.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(ran.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    for (const auto& [name, value] : m.environment) ::setenv(name.c_str(), value.c_str(), 1);
    if (::chdir(m.directory.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(m.program)};
    for (const std::string& a : m.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(m.program, argv.data());
    ::_exit(127);
  }
  return ran;
}

class SysopMistakes : public ::testing::Test {
 protected:
  void SetUp() override {
    door_ = gabblebox::e2e::MakeDataDirectory("mistakes-door");
    elsewhere_ = gabblebox::e2e::MakeDataDirectory("mistakes-elsewhere");
    scratch_ = gabblebox::e2e::MakeDataDirectory("mistakes-output");
    ASSERT_FALSE(door_.empty() || elsewhere_.empty() || scratch_.empty());
    for (const char* name : {"talk.dat", "key.lst", "chat1.asc", "chat2.asc", "speeds.dat"}) {
      std::filesystem::remove(elsewhere_ + "/" + std::string(name));
    }
    std::filesystem::copy_file(GABBLEBOX_SOURCE_DIR "/tests/doorio/fixtures/doorsys_local.sys", door_ + "/DOOR.SYS");
    Write(door_ + "/door.cfg", "DOOR.SYS\r\nThe Night Owl\r\nPat\r\nSysop\r\nSecret\r\nx\r\n100000\r\n-\r\n");
    Write(door_ + "/four.cfg", "DOOR.SYS\r\nThe Night Owl\r\nPat\r\nSysop\r\n");
    // A caller on serial port 1.
    std::filesystem::create_directory(door_ + "/line");
    std::string remote = ReadFile(GABBLEBOX_SOURCE_DIR "/tests/doorio/fixtures/doorsys_remote.sys");
    remote.replace(0, 5, "COM1:");
    Write(door_ + "/line/DOOR.SYS", remote);
    std::filesystem::create_directory(door_ + "/zero");
    Write(door_ + "/zero/DOOR.SYS", "COM1:\r\n0\r\n8\r\n1\r\nN\r\n");
    Write(door_ + "/remote.cfg", "line/DOOR.SYS\r\nThe Night Owl\r\nPat\r\nSysop\r\nSecret\r\nx\r\n100000\r\n-\r\n");
  }
  void TearDown() override {
    for (const std::string& dir : {door_, elsewhere_, scratch_}) std::filesystem::remove_all(dir);
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  std::string door_, elsewhere_, scratch_;
};

TEST_F(SysopMistakes, EachGetsAMessageThatNamesTheFileTheReasonAndWhatToDo) {
  const char* natterport = GABBLEBOX_NATTERPORT;
  const char* doorcheck = GABBLEBOX_DOORCHECK;
  const std::string no_file = ": No such file or directory";
  // The missing data file needs a door directory of its own.
  const std::string without_speeds = gabblebox::e2e::MakeDataDirectory("mistakes-speeds");
  std::filesystem::remove(without_speeds + "/speeds.dat");
  for (const char* name : {"DOOR.SYS", "door.cfg"}) {
    std::filesystem::copy_file(door_ + "/" + name, without_speeds + "/" + name);
  }
  const std::vector<Mistake> mistakes = {
      {"no arguments", natterport, {}, door_, {}, 1,
       {"No configuration file given!\n", "usage: natterport CONFIGFILE [OPTION WORDS...]\n", "DROPFILE=PATH"}, {}},
      {"--help", natterport, {"--help"}, door_, {}, 0, {},
       {"usage: natterport CONFIGFILE", "--attach", "DROPFILE=PATH", "LOCAL ", "STDIO ", "HEADLESS ", "RAWSOCKET ",
        "UTF8 ", "DOORSYS ", "LOCKED:RATE", "NATTERPORT_COM<N>", "NATTERPORT_WEB_URL", "Exit status"}},
      {"--version", natterport, {"--version"}, door_, {}, 0, {}, {"natterport (Gabblebox) 1."}},
      {"a configuration file that is not there, named as typed", natterport, {"Dor.Cfg"}, door_, {}, 1,
       {"Configuration file ( Dor.Cfg ) not found!\n",
        "natterport: cannot read Dor.Cfg in " + door_ + no_file + "; the first word of the command line is the door "
        "configuration file"}, {}},
      {"only the board's four lines", natterport, {"four.cfg"}, door_, {}, 1,
       {"natterport: four.cfg has only the board's four lines", "run startup.exe in the door's directory"}, {}},
      {"started in the wrong directory", natterport, {door_ + "/door.cfg"}, elsewhere_, {}, 1,
       {"Could not find ( DOOR.SYS )!\n",
        "natterport: cannot read DOOR.SYS in " + elsewhere_ + no_file + "; line 1 of " + door_ +
            "/door.cfg names it: give the path the board writes the node's drop file at",
        "DROPFILE=<path>"}, {}},
      {"a node's drop file that is not there", natterport, {"door.cfg", "DROPFILE=/bbs/node9/door.sys"}, door_, {}, 1,
       {"Could not find ( /bbs/node9/door.sys )!\n",
        "natterport: cannot read door.sys in /bbs/node9" + no_file + "; the command line's DROPFILE= names it"}, {}},
      {"a data file missing", natterport, {"door.cfg"}, without_speeds, {}, 1,
       {"natterport: cannot read speeds.dat in " + without_speeds + no_file + "\n"}, {}},
      {"a serial device that is not there", natterport, {"remote.cfg"}, door_,
       {{"NATTERPORT_COM1", "/dev/ttyUSB97"}}, 1,
       {"Error -1 opening comm port\n",
        "natterport: serial port 1 is /dev/ttyUSB97 (from NATTERPORT_COM1)" + no_file + "; set NATTERPORT_COM1 to the "
        "caller's serial device, or give the option word STDIO"}, {}},
      {"a drop file whose rate the driver does not take", natterport, {"remote.cfg", "DROPFILE=zero/DOOR.SYS"},
       door_, {}, 1,
       {"Error -2 opening comm port\n",
        "natterport: serial port 1 at 0 bits per second: the rate is not one the serial driver takes"}, {}},
      {"doorcheck --help", doorcheck, {"--help"}, door_, {}, 0, {}, {"usage: doorcheck [--write-back] CONFIGFILE"}},
      {"doorcheck --version", doorcheck, {"--version"}, door_, {}, 0, {}, {"doorcheck (Gabblebox) 1."}},
      {"doorcheck without arguments", doorcheck, {}, door_, {}, 1,
       {"No configuration file given!\n", "usage: doorcheck"}, {}},
      {"doorcheck on a node's drop file that is not there", doorcheck, {"door.cfg", "DROPFILE=node2/DOOR.SYS"},
       door_, {}, 1, {"doorcheck: cannot read DOOR.SYS in " + door_ + "/node2" + no_file}, {}},
  };
  std::vector<Ran> runs;
  for (std::size_t i = 0; i < mistakes.size(); ++i) {
    Mistake m = mistakes[i];
    // Each door its own run directory, so that no two share a node's attach socket.
    m.environment["NATTERPORT_RUN_DIR"] = scratch_ + "/run" + std::to_string(i);
    runs.push_back(Start(m, scratch_, static_cast<int>(i)));  // all at once: each door's close takes seconds
  }
  for (std::size_t i = 0; i < mistakes.size(); ++i) {
    const Mistake& m = mistakes[i];
    SCOPED_TRACE(m.what);
    int status = 0;
    ASSERT_EQ(::waitpid(runs[i].pid, &status, 0), runs[i].pid);
    const std::string out = ReadFile(runs[i].out_path);
    const std::string err = ReadFile(runs[i].err_path);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), m.status) << err;
    for (const std::string& text : m.err) EXPECT_NE(err.find(text), std::string::npos) << text << "\n---\n" << err;
    for (const std::string& text : m.out) EXPECT_NE(out.find(text), std::string::npos) << text << "\n---\n" << out;
    if (m.status == 0) {
      EXPECT_EQ(err, "");
    }
  }
  std::filesystem::remove_all(without_speeds);
  EXPECT_FALSE(std::filesystem::exists(door_ + "/chatlog.txt"));  // no session ran
}

// talk is the sysop's console: started without a terminal it says so at
// once, before it touches the chat log.
TEST_F(SysopMistakes, TalkWithoutATerminalRefusesBeforeTouchingTheChatLog) {
  Write(door_ + "/names.dat", "Pat Sysop\r\nThe Night Owl\r\nSecret\r\nVisitor\r\nx\r\n100000\r\n-\r\n \r\n");
  const std::vector<Mistake> mistakes = {
      {"standard input not a terminal", GABBLEBOX_TALK, {}, door_, {}, 1,
       {"talk: standard input or output is not a terminal: talk is the chat on the sysop's console and runs on a "
        "terminal"}, {}},
      {"--help", GABBLEBOX_TALK, {"--help"}, door_, {}, 0, {}, {"usage: talk\n", "names.dat", "Exit status"}},
      {"--version", GABBLEBOX_TALK, {"--version"}, door_, {}, 0, {}, {"talk (Gabblebox) 1."}},
      {"an argument it does not take", GABBLEBOX_TALK, {"names.dat"}, door_, {}, 2,
       {"talk: names.dat is not an option of this program\n", "usage: talk\n"}, {}},
  };
  for (std::size_t i = 0; i < mistakes.size(); ++i) {
    const Mistake& m = mistakes[i];
    SCOPED_TRACE(m.what);
    const Ran ran = Start(m, scratch_, static_cast<int>(i));
    int status = 0;
    ASSERT_EQ(::waitpid(ran.pid, &status, 0), ran.pid);
    const std::string err = ReadFile(ran.err_path);
    EXPECT_EQ(WEXITSTATUS(status), m.status) << err;
    for (const std::string& text : m.err) EXPECT_NE(err.find(text), std::string::npos) << text << "\n---\n" << err;
    for (const std::string& text : m.out) EXPECT_NE(ReadFile(ran.out_path).find(text), std::string::npos) << text;
  }
  EXPECT_FALSE(std::filesystem::exists(door_ + "/chatlog.txt"));
}

}  // namespace
