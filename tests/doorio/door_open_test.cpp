#include <gtest/gtest.h>
#include <sys/stat.h>

#include "doorio/door_exit.h"
#include "doorio/door_open.h"
#include "doorio/test_support.h"

namespace gabblebox::doorio {
namespace {

using testing::Fixture;
using testing::RecordingConsole;
using testing::RecordingLineOpener;
using Written = RecordingConsole::Written;

const Written kExample1{"Example: DOOR DOORCONF.CFG        (for local or remote use)", kYellow, true};
const Written kExample2{"         DOOR DOORCONF.CFG LOCAL  (for local mode use)", kYellow, true};

class DoorOpenTest : public ::testing::Test {
 protected:
  // A configuration file naming `dropfile`, with one program line after the
  // library's four.
  std::string Config(const std::string& dropfile) {
    return dir_.Write("door.cfg", dropfile + "\r\nGABBLE BOARD\r\nJoe\r\nSysop\r\nEMERGENCY\r\n");
  }

  int ExitStatus(const std::string& tail) {
    try {
      DoorOpen(tail, seams_);
    } catch (const DoorExit& e) {
      return e.exit_status();
    }
    return 0;
  }

  testing::TempDir dir_;
  platform::FakeClock clock_{{2026, 3, 1, 23, 50, 30, 0}};
  RecordingConsole console_;
  RecordingLineOpener line_;
  DoorOpenSeams seams_{clock_, console_, &line_, true};
};

TEST_F(DoorOpenTest, UsageErrorsShowTheirMessagesAndEndTheProgram) {
  EXPECT_EQ(ExitStatus("   "), kExitUsage);
  EXPECT_EQ(console_.written,
            (std::vector<Written>{{"No configuration file given!", kLightRed, true}, kExample1, kExample2}));

  console_.written.clear();
  EXPECT_EQ(ExitStatus("local"), kExitUsage);
  EXPECT_EQ(console_.written,
            (std::vector<Written>{{"Must still include a configuration file for local mode use!", kLightRed, true},
                                  kExample1, kExample2}));

  console_.written.clear();
  EXPECT_EQ(ExitStatus("LOCAL DOORCONF.CFG"), kExitMissingFile);
  EXPECT_EQ(console_.written,
            (std::vector<Written>{{"Configuration file ( LOCAL  ) not found!", kLightRed, true}}));
  EXPECT_TRUE(line_.opened.empty());
}

TEST_F(DoorOpenTest, MissingDropFileIsReportedWithItsPath) {
  const std::string cfg = Config(dir_.path() + "/DOOR.SYS");
  EXPECT_EQ(ExitStatus(cfg), kExitMissingFile);
  EXPECT_EQ(console_.written,
            (std::vector<Written>{{"Could not find ( " + dir_.path() + "/DOOR.SYS )!", kLightRed, true}}));

  // A path that exists but cannot be read counts as missing.
  console_.written.clear();
  EXPECT_EQ(ExitStatus(Config(dir_.path())), kExitMissingFile);
  EXPECT_EQ(console_.written,
            (std::vector<Written>{{"Could not find ( " + dir_.path() + " )!", kLightRed, true}}));
}

TEST_F(DoorOpenTest, RemoteDropFileOpensTheLineAndStartsTheCallersClock) {
  dir_.Write("DOOR.SYS", Fixture("doorsys_remote.sys"));
  const std::string cfg = Config(dir_.path() + "/DOOR.SYS");
  DoorStart s = DoorOpen("  " + cfg + " irq=5 addr=&h2e8 locked:38400 network", seams_);
  EXPECT_EQ(s.config.dropfile_type, DropFileType::kDoorSys);
  EXPECT_EQ(s.config.board_name, "GABBLE BOARD");
  EXPECT_EQ(s.config.sysop_full_name, "Joe Sysop");
  EXPECT_EQ(s.config.locked_baud, 38400);
  EXPECT_EQ(s.config.network, 1);
  ASSERT_EQ(line_.opened.size(), 1u);
  EXPECT_EQ(line_.opened[0].port_number, 2);
  EXPECT_EQ(line_.opened[0].baud_rate, 19200);
  EXPECT_EQ(line_.opened[0].irq_text, "IRQ=5");
  EXPECT_EQ(line_.opened[0].address_text, "ADDR=&H2E8");
  // 23:50 plus 45 minutes: the stamp runs past midnight, unreduced.
  EXPECT_EQ(s.caller.end_minute, 23 * 60 + 50 + 45);
  EXPECT_EQ(s.caller.minutes_left, 45);
  EXPECT_EQ(s.caller.time_entered, "23:50");
  EXPECT_EQ(s.caller.time_on.str(), "23:50");
  EXPECT_EQ(s.caller.caller_is_sysop, 0);
  EXPECT_EQ(s.caller.chat_credit, 0);
  EXPECT_EQ(s.session.input_colour, 11);
  EXPECT_EQ(s.session.inactivity_limit_seconds, 300);
  EXPECT_EQ(s.session.accepted_characters.size(), 255u);
  EXPECT_EQ(s.session.missing_file_text, "File not found - Please report to sysop!");
  EXPECT_EQ(s.session.current_foreground, 7);
  // The program's own lines follow.
  EXPECT_EQ(s.config_file.ReadLine(), "EMERGENCY");
  EXPECT_TRUE(console_.written.empty());
}

// One configuration file for every node: the board names the node's drop
// file on the command line, in whatever case, and line 1 is then not used.
TEST_F(DoorOpenTest, TheDropFileWordTakesThePlaceOfLineOneAndFilesAreFoundInAnyCase) {
  ASSERT_EQ(mkdir((dir_.path() + "/Node2").c_str(), 0700), 0);
  dir_.Write("Node2/DOOR.SYS", Fixture("doorsys_remote.sys"));
  Config("/nowhere/PCBOARD.SYS");
  const std::string typed_config = dir_.path() + "/DOOR.CFG";  // the file is door.cfg
  const DoorStart s = DoorOpen(typed_config + " dropfile=" + dir_.path() + "/node2/door.sys", seams_);
  EXPECT_EQ(s.config.dropfile_type, DropFileType::kDoorSys);
  EXPECT_EQ(s.config.dropfile_path, dir_.path() + "/Node2/DOOR.SYS");  // the file written back
  EXPECT_EQ(s.config.board_name, "GABBLE BOARD");
  ASSERT_EQ(line_.opened.size(), 1u);
  EXPECT_EQ(line_.opened[0].port_number, 2);
  EXPECT_TRUE(console_.written.empty());

  // A node whose drop file is not there is named as the board gave it.
  EXPECT_EQ(ExitStatus(typed_config + " DROPFILE=" + dir_.path() + "/node3/door.sys"), kExitMissingFile);
  EXPECT_EQ(console_.written, (std::vector<Written>{{"Could not find ( " + dir_.path() + "/node3/door.sys )!",
                                                     kLightRed, true}}));
}

TEST_F(DoorOpenTest, LocalDropFileOpensNoLineAndCallInfoSetsTheTimeOn) {
  dir_.Write("CALLINFO.BBS", Fixture("callinfo_local.bbs"));
  const DoorStart s = DoorOpen(Config(dir_.path() + "/CALLINFO.BBS"), seams_);
  EXPECT_EQ(s.config.dropfile_type, DropFileType::kWildcat);
  EXPECT_TRUE(line_.opened.empty());
  EXPECT_EQ(s.caller.time_on.str(), "09:00");
  EXPECT_EQ(s.caller.baud_rate, 1);
}

// A board that runs its doors on standard I/O writes a local line in the
// drop file; STDIO still puts the caller on standard input and output.
TEST_F(DoorOpenTest, StdioWinsOverADropFilesLocalLine) {
  dir_.Write("DOOR.SYS", Fixture("doorsys_local.sys"));  // COM0:, speed 0
  dir_.Write("door32.sys", "0\n0\n0\nBoard\n1\nAnn Caller\nann\n20\n60\n1\n1\n");
  for (const char* dropfile : {"DOOR.SYS", "door32.sys"}) {
    SCOPED_TRACE(dropfile);
    line_.opened.clear();
    EXPECT_EQ(DoorOpen(Config(dir_.path() + "/" + dropfile), seams_).caller.baud_rate, 1);  // without STDIO: local
    EXPECT_TRUE(line_.opened.empty());
    const DoorStart s = DoorOpen(Config(dir_.path() + "/" + dropfile) + " STDIO", seams_);
    EXPECT_FALSE(s.caller.IsLocal());
    ASSERT_EQ(line_.opened.size(), 1u);
    EXPECT_EQ(line_.opened[0].baud_rate, 38400);
  }
}

TEST_F(DoorOpenTest, CallerIsSysopByFirstNameSysopOrTheSysopsFullName) {
  const struct {
    const char* first;
    const char* last;
    float is_sysop;
  } cases[] = {{"Sysop", "Smith", 1}, {"SYSOP", "SMITH", 0}, {"Joe", "Sysop", 1}, {"Joe", "", 0}};
  for (const auto& k : cases) {
    dir_.Write("DORINFO1.DEF", std::string("B\r\nS\r\nO\r\nCOM0\r\n0 BAUD\r\n0\r\n") + k.first +
                                   "\r\n" + k.last + "\r\n");
    const DoorStart s = DoorOpen(Config(dir_.path() + "/DORINFO1.DEF"), seams_);
    EXPECT_EQ(s.caller.caller_is_sysop, k.is_sysop) << k.first << " " << k.last;
  }
}

TEST_F(DoorOpenTest, LocalLogOnAsksTwoQuestionsOnTheConsole) {
  console_.answers = {"sysop smith", "yes"};
  const DoorStart s = DoorOpen(Config("/nowhere/DOOR.SYS") + " LOCAL", seams_);
  EXPECT_EQ(console_.clears, 1);
  EXPECT_EQ(console_.written,
            (std::vector<Written>{{"Please enter your full complete name", kYellow, false},
                                  {"? ", kYellow, false},
                                  {"Do you want ANSI graphics (Y/N)", kLightGreen, false},
                                  {"? ", kLightGreen, false}}));
  EXPECT_EQ(s.config.dropfile_type, DropFileType::kLocal);
  EXPECT_EQ(s.caller.full_name, "SYSOP SMITH");
  EXPECT_EQ(s.caller.first_name, "SYSOP");
  EXPECT_EQ(s.caller.last_name, "SMITH");
  EXPECT_EQ(s.caller.caller_is_sysop, 0);
  EXPECT_EQ(s.caller.graphics, 1);
  EXPECT_EQ(s.caller.baud_rate, 1);
  EXPECT_EQ(s.caller.minutes_allowed, 500);
  EXPECT_EQ(s.caller.minutes_left, 500);
  EXPECT_EQ(s.caller.page_bell, -1);
  EXPECT_EQ(s.caller.caller_alarm, -1);
  EXPECT_EQ(s.caller.node, 1);
  EXPECT_EQ(s.caller.download_limit, 999);
  EXPECT_EQ(s.caller.password.Trimmed(), "LOCAL");
  EXPECT_TRUE(line_.opened.empty());

  console_.answers = {"JOE", "n"};
  const DoorStart one_word = DoorOpen(Config("/nowhere/DOOR.SYS") + " LOCAL", seams_);
  EXPECT_EQ(one_word.caller.first_name, "JOE");
  EXPECT_EQ(one_word.caller.last_name, "");
  EXPECT_EQ(one_word.caller.graphics, 0);
}

TEST_F(DoorOpenTest, ShortConfigurationFileGivesEmptyLines) {
  const std::string cfg = dir_.Write("short.cfg", "/nowhere/DOOR.SYS\n");
  console_.answers = {"A B", "N"};
  DoorStart s = DoorOpen(cfg + " LOCAL", seams_);
  EXPECT_EQ(s.config.board_name, "");
  EXPECT_EQ(s.config.sysop_full_name, " ");
  EXPECT_TRUE(s.config_file.AtEnd());

  const std::string empty = dir_.Write("empty.cfg", "");
  console_.written.clear();
  EXPECT_EQ(ExitStatus(empty), kExitMissingFile);
  EXPECT_EQ(console_.written, (std::vector<Written>{{"Could not find (  )!", kLightRed, true}}));
}

}  // namespace
}  // namespace gabblebox::doorio
