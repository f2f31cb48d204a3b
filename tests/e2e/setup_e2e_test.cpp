// What a sysop installs and sets up: install.bat laying out a door
// directory, startup.exe writing the answers into names.dat and the door
// configuration, the door taking the password set, the Debian package's
// contents.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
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

// startup.exe run in `dir` with `answers` on standard input (by default with
// --dir naming `dir`); what it printed.
std::string Startup(const std::string& dir, const std::string& answers, std::string command = "") {
  if (command.empty()) command = std::string(GABBLEBOX_STARTUP) + " --dir " + dir;
  const std::string input = dir + "/answers";
  std::ofstream(input) << answers;
  return Shell("cd " + dir + " && " + command + " <" + input + " 2>&1; echo status=$?");
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// The answers in the order they are asked: configuration file, board,
// first, last, password, caller, limit, fill, then (for a new configuration
// file only) the drop file.
TEST(Startup, WritesTheAnswersWhereTheyBelongKeepingTheDropFileAndTheLinesAfter) {
  Scratch s;
  // A new file: the library's and the program's lines; the password is never shown.
  std::string out = Startup(s.path, "\nThe Night Owl\nPat\nSysop\nhush-hush\nAnn\n\n#\nPCBOARD.SYS\n");
  EXPECT_NE(out.find("status=0"), std::string::npos) << out;
  EXPECT_EQ(out.find("hush-hush"), std::string::npos) << out;
  EXPECT_EQ(ReadFile(s.path + "/names.dat"),
            "(written by startup.exe)\r\nThe Night Owl\r\nPat\r\nSysop\r\nhush-hush\r\nAnn\r\n200000\r\n#\r\n");
  const std::string full = "PCBOARD.SYS\r\nThe Night Owl\r\nPat\r\nSysop\r\nhush-hush\r\n(not used)\r\n200000\r\n#\r\n";
  EXPECT_EQ(ReadFile(s.path + "/door.cfg"), full);
  EXPECT_EQ(ModeOf(s.path + "/names.dat"), 0600u);
  EXPECT_EQ(ModeOf(s.path + "/door.cfg"), 0600u);

  // A second run offers what is there: empty answers change nothing (the
  // password kept), and the drop file is not asked again.
  out = Startup(s.path, "\n\n\n\n\n\n\n\n");
  EXPECT_NE(out.find("Board name [The Night Owl]"), std::string::npos) << out;
  EXPECT_NE(out.find("Enter keeps the one set"), std::string::npos) << out;
  EXPECT_EQ(out.find("hush-hush"), std::string::npos) << out;
  EXPECT_EQ(out.find("Drop file"), std::string::npos) << out;
  EXPECT_EQ(ReadFile(s.path + "/door.cfg"), full);

  // The bundled configuration of eight lines, a board's own lines after them,
  // LF line ends and a mode the sysop chose: only lines 2 to 8 change.
  std::ofstream(s.path + "/board.cfg", std::ios::binary)
      << "/bbs/node1/door32.sys\nDemo Board\nPat\nSysop\nLETMEIN\n(not used)\n200000\n-\nboard's line 9\nline 10\n";
  ::chmod((s.path + "/board.cfg").c_str(), 0640);
  ::chmod((s.path + "/names.dat").c_str(), 0644);
  out = Startup(s.path, "board.cfg\nThe Night Owl\nMary\nO'Brien\nNight0wl\n\n5000\n\n");
  EXPECT_NE(out.find("Board name [Demo Board]"), std::string::npos) << out;
  EXPECT_EQ(ReadFile(s.path + "/board.cfg"),
            "/bbs/node1/door32.sys\nThe Night Owl\nMary\nO'Brien\nNight0wl\n(not used)\n5000\n-\nboard's line 9\nline 10\n");
  EXPECT_EQ(ModeOf(s.path + "/board.cfg"), 0640u);
  EXPECT_EQ(ModeOf(s.path + "/names.dat"), 0600u);

  // A board's file with only the library's four lines gets the program's.
  std::ofstream(s.path + "/four.cfg", std::ios::binary) << "DOOR.SYS\r\nBoard\r\nPat\r\nSysop";
  Startup(s.path, "four.cfg\n\n\n\npw\n\n\n-\n");
  EXPECT_EQ(ReadFile(s.path + "/four.cfg"), "DOOR.SYS\r\nBoard\r\nPat\r\nSysop\r\npw\r\n(not used)\r\n5000\r\n-\r\n");
}

TEST(Startup, RefusesWhatItCannotDoBeforeAnyQuestion) {
  Scratch s;
  std::filesystem::create_directories(s.path + "/cfgdir");
  const struct {
    std::string args, status, says;
  } cases[] = {
      {"--dir " + s.path + "/missing", "status=1", s.path + "/missing: No such file or directory (lay the door directory out first"},
      {"--dir " + s.path + "/answers", "status=1", "answers is not a directory"},
      {"--dir", "status=2", "usage: startup.exe [--dir DIR]"},
      {"--frobnicate", "status=2", "usage: startup.exe [--dir DIR]"},
      {"--help", "status=0", "writes them into DIR/names.dat"},
      {"--version", "status=0", "startup.exe (Gabblebox) 1.2"},
  };
  std::ofstream(s.path + "/answers") << "\n\n\n\n\n\n\n\n\n";
  for (const auto& c : cases) {
    const std::string out = Shell(std::string(GABBLEBOX_STARTUP) + " " + c.args + " <" + s.path + "/answers 2>&1; echo status=$?");
    EXPECT_NE(out.find(c.status), std::string::npos) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
    EXPECT_EQ(out.find("Board name"), std::string::npos) << c.args << "\n" << out;
  }
  // A configuration file that is a directory is refused before the names are asked.
  const std::string out = Startup(s.path, "cfgdir\n\n\n\n\n\n\n\n");
  EXPECT_NE(out.find("cfgdir is not a file"), std::string::npos) << out;
  EXPECT_EQ(out.find("Board name"), std::string::npos) << out;
}

// The door started on its configuration with the caller on a pty as COM1;
// the caller makes an emergency page with `password` and reads until the
// door's verdict.
std::string EmergencyPage(const std::string& data_dir, const std::string& password) {
  gabblebox::e2e::CallerPty caller;
  if (!caller.Ok()) return "no pty";
  gabblebox::e2e::DoorProcess door;
  const std::string device = caller.SlavePath();
  door.Start(data_dir, {"door.cfg"}, [device] {
    ::setenv("NATTERPORT_COM1", device.c_str(), 1);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
  });
  caller.ReadsUntil("Download Gabblebox");
  caller.Types("4");
  caller.ReadsUntil("Enter emergency page password:");
  caller.Types(password + "\r");
  // Until the verdict: WRONG!, or the chat screen drawn (its last dotted
  // line is at row 22) with the sysop's name in its banner.
  for (int second = 0; second < 30; ++second) {
    const std::string& saw = caller.ReadsUntil("WRONG!", std::chrono::seconds(1));
    if (saw.find("WRONG!") != std::string::npos || saw.find("\x1b[22;1f") != std::string::npos) break;
  }
  const std::string saw = gabblebox::e2e::Plain(caller.Saw());
  return saw + "\n" + door.Errors();
}

TEST(Startup, AsASysopSetsUpADoorDirectoryTheDoorTakesOnlyTheNewPassword) {
  Scratch s;
  // The installed programs, on the PATH under their installed names.
  std::filesystem::create_directories(s.path + "/bin");
  std::filesystem::create_symlink(GABBLEBOX_STARTUP, s.path + "/bin/gabblebox-setup");
  std::filesystem::create_symlink(GABBLEBOX_TALK, s.path + "/bin/gabblebox-talk");
  const std::string bbs = s.path + "/bbs", data = bbs + "/data";
  std::string out = Shell("PATH=" + s.path + "/bin:$PATH sh " GABBLEBOX_SOURCE_DIR "/data/install.bat " + bbs +
                          " 2>&1; echo status=$?");
  ASSERT_NE(out.find("status=0"), std::string::npos) << out;
  EXPECT_EQ(std::filesystem::read_symlink(bbs + "/startup.exe").filename(), "gabblebox-setup");
  EXPECT_EQ(std::filesystem::read_symlink(bbs + "/talk").filename(), "gabblebox-talk");
  EXPECT_FALSE(std::filesystem::exists(data + "/door.cfg"));

  // The board's drop file for the caller on COM1.
  std::string doorsys = ReadFile(GABBLEBOX_SOURCE_DIR "/tests/doorio/fixtures/doorsys_remote.sys");
  doorsys.replace(0, 5, "COM1:");
  std::ofstream(data + "/DOOR.SYS", std::ios::binary) << doorsys;

  // Set-up as the programs tell a sysop to run it, from the door directory:
  // no password yet, so the door lets no one through.
  out = Startup(bbs, "\nThe Night Owl\nMary\nO'Brien\n\n\n\n\n" + data + "/DOOR.SYS\n", "./startup.exe");
  ASSERT_NE(out.find("status=0"), std::string::npos) << out;
  EXPECT_NE(out.find("No password"), std::string::npos) << out;
  EXPECT_NE(ReadFile(data + "/names.dat").find("The Night Owl\r\nMary\r\nO'Brien\r\n"), std::string::npos);
  out = EmergencyPage(data, "LETMEIN");
  EXPECT_NE(out.find("WRONG!"), std::string::npos) << out;

  // The sysop sets one: the door takes it (in any case) and refuses the old
  // sample's.
  out = Startup(bbs, "\n\n\n\nNight0wl\n\n\n\n", "./startup.exe");
  ASSERT_NE(out.find("status=0"), std::string::npos) << out;
  const std::string config = ReadFile(data + "/door.cfg");
  EXPECT_EQ(config, data + "/DOOR.SYS\r\nThe Night Owl\r\nMary\r\nO'Brien\r\nNight0wl\r\n(not used)\r\n200000\r\n-\r\n");
  out = EmergencyPage(data, "LETMEIN");
  EXPECT_NE(out.find("WRONG!"), std::string::npos) << out;
  out = EmergencyPage(data, "night0wl");
  EXPECT_NE(out.find("The sysop has arrived."), std::string::npos) << out;
  EXPECT_EQ(out.find("WRONG!"), std::string::npos) << out;
  EXPECT_NE(out.find("Mary O'Brien"), std::string::npos) << out;
}

TEST(InstallBat, LaysOutTheDataSetAndKeepsWhatTheSysopEdited) {
  Scratch s;
  std::filesystem::create_directories(s.path + "/bbs/data");
  std::ofstream(s.path + "/bbs/data/talk.dat") << "my own";
  const std::string out = Shell("sh " GABBLEBOX_SOURCE_DIR "/data/install.bat " + s.path + "/bbs 2>&1; echo status=$?");
  EXPECT_NE(out.find("status=0"), std::string::npos) << out;
  EXPECT_EQ(ReadFile(s.path + "/bbs/data/talk.dat"), "my own");
  for (const char* name : {"speeds.dat", "key.lst", "chat1.asc", "chat2.asc", "names.dat", "door.cfg.sample", "upload.bat"}) {
    EXPECT_EQ(ReadFile(s.path + "/bbs/data/" + name), ReadFile(std::string(GABBLEBOX_SOURCE_DIR "/data/") + name)) << name;
  }
  EXPECT_NE(Shell("sh " GABBLEBOX_SOURCE_DIR "/data/install.bat 2>&1; echo status=$?").find("status=2"), std::string::npos);
}

// No bundled file carries a live emergency password: line 5 of every door
// configuration and of names.dat is empty until set-up writes one.
TEST(BundledData, HasNoEmergencyPassword) {
  for (const char* name : {"door.cfg.sample", "local.cfg", "names.dat"}) {
    std::string text = ReadFile(std::string(GABBLEBOX_SOURCE_DIR "/data/") + name);
    std::size_t at = 0;
    for (int line = 1; line < 5; ++line) at = text.find('\n', at) + 1;
    EXPECT_EQ(text.substr(at, text.find('\n', at) - at), "\r") << name;
  }
}

// An install in the home directory used to get the package's unit: in
// lib/systemd/user, where the user's systemd never looks under ~/.local, and
// starting /usr/bin/natterport-web, which is not there.
TEST(Install, UserUnitInTheHomeDirectoryIsWhereSystemdLooksAndStartsTheProgramInstalledBesideIt) {
  Scratch s;
  const std::string prefix = s.path + "/home/.local";
  const std::string out = Shell("cmake --install " GABBLEBOX_BINARY_DIR " --prefix " + prefix + " 2>&1; echo status=$?");
  ASSERT_NE(out.find("status=0"), std::string::npos) << out;
  const std::string unit = ReadFile(prefix + "/share/systemd/user/natterport-web.service");
  ASSERT_FALSE(unit.empty()) << out;
  EXPECT_NE(unit.find("\nExecStart=" + prefix + "/bin/natterport-web\n"), std::string::npos) << unit;
  EXPECT_EQ(unit.find("/usr/bin"), std::string::npos) << unit;
  EXPECT_EQ(::access((prefix + "/bin/natterport-web").c_str(), X_OK), 0);
  EXPECT_FALSE(std::filesystem::exists(prefix + "/lib/systemd"));
}

TEST(Package, InstallsTheProgramsUnderNamesThatClashWithNothingWithTheirPagesAndDocs) {
  if (Shell("command -v dpkg-deb").empty()) GTEST_SKIP() << "dpkg-deb missing";
  Scratch s;
  const std::string out =
      Shell("cd " GABBLEBOX_BINARY_DIR " && cpack -G DEB -B " + s.path + " >/dev/null 2>&1; ls " + s.path + "/*.deb");
  const std::string deb = out.substr(0, out.find('\n'));
  ASSERT_FALSE(deb.empty()) << out;
  const std::string files = Shell("dpkg-deb -c " + deb + " | awk '{print $6}'");
  for (const char* path : {"./usr/bin/natterport", "./usr/bin/natterport-web", "./usr/bin/gabblebox-talk", "./usr/bin/talkcheck", "./usr/bin/doorcheck",
                           "./usr/bin/gabblebox-setup", "./usr/share/gabblebox/install.bat",
                           "./usr/share/gabblebox/data/talk.dat", "./usr/share/gabblebox/data/speeds.dat",
                           "./usr/share/gabblebox/data/key.lst", "./usr/share/gabblebox/data/chat1.asc",
                           "./usr/share/gabblebox/data/names.dat", "./usr/share/gabblebox/data/door.cfg.sample",
                           "./usr/share/man/man1/natterport.1.gz", "./usr/share/man/man1/natterport-web.1.gz",
                           "./usr/lib/systemd/user/natterport-web.service", "./usr/share/man/man1/gabblebox-talk.1.gz",
                           "./usr/share/man/man1/talkcheck.1.gz", "./usr/share/man/man1/doorcheck.1.gz",
                           "./usr/share/man/man1/gabblebox-setup.1.gz", "./usr/share/man/man5/talk.dat.5.gz",
                           "./usr/share/man/man5/door.cfg.5.gz", "./usr/share/man/man5/speeds.dat.5.gz",
                           "./usr/share/man/man5/names.dat.5.gz", "./usr/share/doc/gabblebox/README.md",
                           "./usr/share/doc/gabblebox/copyright", "./usr/share/doc/gabblebox/changelog.gz"}) {
    EXPECT_NE(files.find(std::string(path) + "\n"), std::string::npos) << path;
  }
  // Names other packages own, or that look out of place in bin/.
  for (const char* path : {"./usr/bin/talk\n", "./usr/bin/startup.exe\n", "./usr/share/man/man1/talk.1.gz\n",
                           "./usr/share/gabblebox/data/door.cfg\n", "talk.loc"}) {
    EXPECT_EQ(files.find(path), std::string::npos) << path;
  }
  const std::string unit = Shell("dpkg-deb --fsys-tarfile " + deb +
                                 " | tar -xO ./usr/lib/systemd/user/natterport-web.service | grep '^ExecStart='");
  EXPECT_EQ(unit, "ExecStart=/usr/bin/natterport-web\n");
  const std::string depends = Shell("dpkg-deb -f " + deb + " Depends");
  EXPECT_NE(depends.find("lrzsz"), std::string::npos) << depends;
  EXPECT_NE(depends.find("libncursesw6"), std::string::npos) << depends;
  EXPECT_NE(depends.find("libsodium23"), std::string::npos) << depends;  // natterport-web's password hash
  EXPECT_NE(depends.find("libssl3"), std::string::npos) << depends;      // and its TLS
  // The changelog is one Debian can read.
  const std::string changelog = Shell("dpkg-deb --fsys-tarfile " + deb +
                                      " | tar -xO ./usr/share/doc/gabblebox/changelog.gz | gzip -dc | head -1");
  EXPECT_EQ(changelog.rfind("gabblebox (1.2.0) ", 0), 0u) << changelog;
}

}  // namespace
