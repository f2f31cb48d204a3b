// What a sysop installs and sets up: startup.exe writing names.dat and the
// door's lines, install.bat laying out the data set, the Debian package's
// contents.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "door_e2e_support.h"

namespace {

using gabblebox::e2e::ReadFile;
using gabblebox::e2e::Shell;

struct Scratch {
  Scratch() {
    char dir_template[] = "/tmp/gabblebox-setup-XXXXXX";
    if (::mkdtemp(dir_template) != nullptr) path = dir_template;
  }
  ~Scratch() { std::filesystem::remove_all(path); }
  std::string path;
};

// startup.exe with `answers` on standard input; what it printed.
std::string Startup(const std::string& dir, const std::string& answers) {
  const std::string input = dir + "/answers";
  std::ofstream(input) << answers;
  return Shell(std::string(GABBLEBOX_STARTUP) + " --dir " + dir + " <" + input + " 2>&1; echo status=$?");
}

TEST(Startup, WritesNamesDatAndTheDoorsLinesOnceAndNeverShowsThePassword) {
  Scratch s;
  // Board, first, last, password, caller, limit (default), fill, config (default), drop file.
  const std::string out = Startup(s.path, "The Night Owl\nPat\nSysop\nhush-hush\nAnn\n\n#\n\nPCBOARD.SYS\n");
  EXPECT_NE(out.find("status=0"), std::string::npos) << out;
  EXPECT_EQ(out.find("hush-hush"), std::string::npos);
  EXPECT_EQ(ReadFile(s.path + "/names.dat"),
            "(written by startup.exe)\r\nThe Night Owl\r\nPat\r\nSysop\r\nhush-hush\r\nAnn\r\n200000\r\n#\r\n");
  const std::string full = "PCBOARD.SYS\r\nThe Night Owl\r\nPat\r\nSysop\r\nhush-hush\r\n(not used)\r\n200000\r\n#\r\n";
  EXPECT_EQ(ReadFile(s.path + "/door.cfg"), full);
  // A second run leaves the door's file as it is.
  EXPECT_NE(Startup(s.path, "B\nP\nS\nother\nA\n\n\n\n").find("left as it is"), std::string::npos);
  EXPECT_EQ(ReadFile(s.path + "/door.cfg"), full);

  // A board's file with only the library's four lines gets the program's.
  std::ofstream(s.path + "/board.cfg", std::ios::binary) << "DOOR.SYS\r\nBoard\r\nPat\r\nSysop";
  Startup(s.path, "Board\nPat\nSysop\npw\nAnn\n5000\n-\nboard.cfg\n");
  EXPECT_EQ(ReadFile(s.path + "/board.cfg"), "DOOR.SYS\r\nBoard\r\nPat\r\nSysop\r\npw\r\n(not used)\r\n5000\r\n-\r\n");
}

TEST(InstallBat, LaysOutTheDataSetAndKeepsWhatTheSysopEdited) {
  Scratch s;
  std::filesystem::create_directories(s.path + "/bbs/data");
  std::ofstream(s.path + "/bbs/data/talk.dat") << "my own";
  const std::string out = Shell("sh " GABBLEBOX_SOURCE_DIR "/data/install.bat " + s.path + "/bbs 2>&1; echo status=$?");
  EXPECT_NE(out.find("status=0"), std::string::npos) << out;
  EXPECT_EQ(ReadFile(s.path + "/bbs/data/talk.dat"), "my own");
  for (const char* name : {"speeds.dat", "key.lst", "chat1.asc", "chat2.asc", "names.dat", "door.cfg", "upload.bat"}) {
    EXPECT_EQ(ReadFile(s.path + "/bbs/data/" + name), ReadFile(std::string(GABBLEBOX_SOURCE_DIR "/data/") + name)) << name;
  }
  EXPECT_NE(Shell("sh " GABBLEBOX_SOURCE_DIR "/data/install.bat 2>&1; echo status=$?").find("status=2"), std::string::npos);
}

TEST(Package, InstallsTheProgramsTheDataSetAndAManualPageForEach) {
  if (Shell("command -v dpkg-deb").empty()) GTEST_SKIP() << "dpkg-deb missing";
  Scratch s;
  const std::string out =
      Shell("cd " GABBLEBOX_BINARY_DIR " && cpack -G DEB -B " + s.path + " >/dev/null 2>&1; ls " + s.path + "/*.deb");
  const std::string deb = out.substr(0, out.find('\n'));
  ASSERT_FALSE(deb.empty()) << out;
  const std::string files = Shell("dpkg-deb -c " + deb + " | awk '{print $6}'");
  for (const char* path : {"./usr/bin/natterport", "./usr/bin/talk", "./usr/bin/talkcheck", "./usr/bin/doorcheck",
                           "./usr/bin/startup.exe", "./usr/bin/gabblebox-setup", "./usr/share/gabblebox/install.bat",
                           "./usr/share/gabblebox/data/talk.dat", "./usr/share/gabblebox/data/speeds.dat",
                           "./usr/share/gabblebox/data/key.lst", "./usr/share/gabblebox/data/chat1.asc",
                           "./usr/share/gabblebox/data/names.dat", "./usr/share/man/man1/natterport.1",
                           "./usr/share/man/man1/talk.1", "./usr/share/man/man1/talkcheck.1",
                           "./usr/share/man/man1/doorcheck.1", "./usr/share/man/man1/startup.exe.1"}) {
    EXPECT_NE(files.find(std::string(path) + "\n"), std::string::npos) << path;
  }
  EXPECT_EQ(files.find("talk.loc"), std::string::npos);
  const std::string depends = Shell("dpkg-deb -f " + deb + " Depends");
  EXPECT_NE(depends.find("lrzsz"), std::string::npos) << depends;
  EXPECT_NE(depends.find("libncursesw6"), std::string::npos) << depends;
}

}  // namespace
