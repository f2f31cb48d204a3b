// Runs the built doorcheck on fixture drop files, as a sysop would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>

#include "doorio/caller_report.h"
#include "doorio/test_support.h"
#include "platform/files.h"

namespace gabblebox::doorio {
namespace {

using testing::Fixture;

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

class DoorCheckTest : public ::testing::Test {
 protected:
  // The paths are our own temporary ones, so they are safe in a shell line.
  ToolRun DoorCheck(const std::string& args) {
    const std::string err_path = dir_.path() + "/stderr";
    const std::string command =
        std::string(GABBLEBOX_BINARY_DIR) + "/src/tools/doorcheck " + args + " 2>" + err_path + " </dev/null";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "", "popen failed"};
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = platform::ReadWholeFile(err_path).value_or("");
    return run;
  }

  std::string Config(const std::string& dropfile) {
    return dir_.Write("door.cfg", dir_.path() + "/" + dropfile + "\r\nGABBLE BOARD\r\nJoe\r\nSysop\r\n");
  }

  testing::TempDir dir_;
};

TEST_F(DoorCheckTest, PrintsEveryFieldInOrderWithThePasswordHidden) {
  dir_.Write("PCBOARD.SYS", Fixture("pcb14_remote.sys"));
  const ToolRun run = DoorCheck(Config("PCBOARD.SYS") + " irq=4 network");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string upper_config = dir_.path() + "/DOOR.CFG";
  for (char& c : upper_config) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(run.out,
            "config_file: " + upper_config + "\n"
            "dropfile_path: " + dir_.path() + "/PCBOARD.SYS\n"
            "dropfile_type: PCB14\n"
            "board_name: GABBLE BOARD\n"
            "sysop_first_name: Joe\n"
            "sysop_last_name: Sysop\n"
            "sysop_full_name: Joe Sysop\n"
            "irq_text: IRQ=4\n"
            "address_text: \n"
            "locked_baud: 0\n"
            "network: 1\n"
            "stdio_line: 0\n"
            "raw_socket: 0\n"
            "utf8: 0\n"
            "full_name: JOHN Q PUBLIC\n"
            "first_name: JOHN\n"
            "last_name: Q PUBLIC\n"
            "city: \n"
            "password: (set)\n"
            "data_phone: \n"
            "home_phone: \n"
            "last_date_on: \n"
            "expert: \n"
            "protocol: \n"
            "security: 0\n"
            "times_on: 0\n"
            "page_length: 0\n"
            "uploads: 0\n"
            "downloads: 0\n"
            "conferences: \n"
            "conference: 3\n"
            "downloaded_bytes: 0\n"
            "download_limit: 500\n"
            "time_on: " + run.out.substr(run.out.find("time_on: ") + 9, 5) + "\n"
            "user_record: 1234\n"
            "baud_rate: 19200\n"
            "connect_baud: 14400\n"
            "port_number: 2\n"
            "port_name: COM2:\n"
            "graphics: 1\n"
            "data_bits: 8\n"
            "node: 2\n"
            "minutes_allowed: 45\n"
            "page_bell: -1\n"
            "caller_alarm: 0\n"
            "display: -1\n"
            "printer: 0\n"
            "sysop_next: -1\n"
            "sysop_exit: 0\n"
            "caller_is_sysop: 0\n"
            "comm_type: -1\n"
            "comm_handle: -1\n"
            "board_software: \n"
            "handle: \n");
  EXPECT_EQ(run.out.find("SECRET"), std::string::npos);
  EXPECT_EQ(run.err, "");
}

TEST_F(DoorCheckTest, LocalTypeShowsTheLogOnDefaultsWithoutAsking) {
  const ToolRun run = DoorCheck(Config("DOOR.SYS") + " LOCAL");
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* line : {"dropfile_type: LOCAL\n", "full_name: \n", "first_name: \n", "baud_rate: 1\n",
                           "minutes_allowed: 500\n", "download_limit: 999\n", "page_bell: -1\n",
                           "password: (set)\n", "graphics: 0\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(run.err, "");
}

TEST_F(DoorCheckTest, Door32SysForLocalSerialAndTelnetCallers) {
  struct Case {
    const char* file;     // as boards name it
    std::string bytes;
    std::vector<std::string> lines;  // expected among the output
  };
  const Case cases[] = {
      {"door32.sys", "2\n7\n115200\nSomeBBS 1.0\n42\nAnn Caller\nannie\n50\n546\n1\n3\n",
       {"dropfile_type: DOOR32\n", "comm_type: 2\n", "comm_handle: 7\n", "baud_rate: 115200\n",
        "full_name: Ann Caller\n", "last_name: Caller\n", "security: 50\n", "minutes_allowed: 546\n",
        "graphics: 1\n", "node: 3\n", "user_record: 42\n", "board_software: SomeBBS 1.0\n", "handle: annie\n",
        "page_bell: -1\n", "caller_alarm: 0\n"}},
      {"DOOR32.SYS", "1\r\n5\r\n0\r\nX\r\n1\r\nBob\r\nbob\r\n10\r\n30\r\n2\r\n1\r\n",
       {"comm_type: 1\n", "comm_handle: 5\n", "baud_rate: 38400\n", "graphics: 2\n", "full_name: Bob\n",
        "board_software: X\n", "handle: bob\n"}},
      {"Door32.Sys", "0\n0\n0\nX\n1\nSysop Here\nsysop\n255\n60\n4\n1\n",
       {"comm_type: 0\n", "baud_rate: 1\n", "graphics: 1\n", "first_name: Sysop\n"}},
      {"door32.sys", "2\n",
       {"comm_type: 2\n", "comm_handle: 0\n", "full_name: \n", "graphics: 0\n", "handle: \n", "page_bell: -1\n"}},  // short
      // A real name left out: the handle stands for it.
      {"door32.sys", "2\n7\n0\nBoard\n1\n\nnightowl\n10\n30\n1\n2\n",
       {"full_name: nightowl\n", "handle: nightowl\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    dir_.Write(c.file, c.bytes);
    const ToolRun run = DoorCheck(Config(c.file));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& line : c.lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    // Never written back: boards do not read it.
    const ToolRun back = DoorCheck("--write-back " + Config(c.file));
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(dir_.Read(c.file), c.bytes);
  }
  // The option word chooses it for any name, after the other words.
  dir_.Write("drop.txt", "2\n9\n");
  EXPECT_NE(DoorCheck(Config("drop.txt") + " DOOR32 STDIO UTF8").out.find("dropfile_type: DOOR32\nboard_name"),
            std::string::npos);
  const ToolRun words = DoorCheck(Config("drop.txt") + " DOOR32 STDIO UTF8");
  EXPECT_NE(words.out.find("stdio_line: 1\nraw_socket: 0\nutf8: 1\n"), std::string::npos) << words.out;
}

// Boards on Linux write door.sys, and start every node with one
// configuration, naming the node's drop file on the command line.
TEST_F(DoorCheckTest, OneConfigurationForEveryNodeAndDropFileNamesInAnyCase) {
  auto on_node = [](std::string bytes, const std::string& node) {
    const std::size_t line_4 = bytes.find("\r\n", bytes.find("\r\n", bytes.find("\r\n") + 2) + 2) + 2;
    return bytes.replace(line_4, bytes.find("\r\n", line_4) - line_4, node);
  };
  const std::string doorsys = Fixture("doorsys_remote.sys");
  ASSERT_EQ(mkdir((dir_.path() + "/node1").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir_.path() + "/node2").c_str(), 0700), 0);
  dir_.Write("node1/door.sys", on_node(doorsys, "1"));
  dir_.Write("node2/DOOR.SYS", on_node(doorsys, "2"));
  dir_.Write("door.sys", on_node(doorsys, "7"));
  const std::string cfg = Config("door.sys");
  const struct {
    std::string args;
    std::string path;  // the file read
    const char* node;
  } cases[] = {
      {cfg, dir_.path() + "/door.sys", "7"},  // line 1 in lower case
      {cfg + " DROPFILE=" + dir_.path() + "/node1/door.sys", dir_.path() + "/node1/door.sys", "1"},
      {"DropFile=" + dir_.path() + "/node2/door.sys " + cfg, dir_.path() + "/node2/DOOR.SYS", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = DoorCheck("--write-back " + c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& line : {"dropfile_path: " + c.path + "\n", std::string("dropfile_type: DOORSYS\n"),
                                   "node: " + std::string(c.node) + "\n", std::string("full_name: JOHN PUBLIC\n")}) {
      EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    }
  }
  // Written back where it was found: no second file beside it.
  EXPECT_FALSE(platform::PathExists(dir_.path() + "/node2/door.sys"));
  EXPECT_EQ(dir_.Read("node2/DOOR.SYS").substr(0, 7), "COM2:\r\n");
}

TEST_F(DoorCheckTest, ErrorsGiveTheDoorsMessagesAndANonZeroExit) {
  ToolRun run = DoorCheck("");
  EXPECT_NE(run.status, 0);
  // The door's own lines first, then how doorcheck is run.
  EXPECT_EQ(run.err.rfind("No configuration file given!\n"
                          "Example: DOOR DOORCONF.CFG        (for local or remote use)\n"
                          "         DOOR DOORCONF.CFG LOCAL  (for local mode use)\n"
                          "usage: doorcheck ",
                          0),
            0u)
      << run.err;
  EXPECT_EQ(run.out, "");

  run = DoorCheck(Config("DOOR.SYS"));
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.err, "Could not find ( " + dir_.path() + "/DOOR.SYS )!\n"
                     "doorcheck: cannot read DOOR.SYS in " + dir_.path() + ": No such file or directory; line 1 of " +
                     dir_.path() + "/door.cfg names it: give the path the board writes the node's drop file at (a "
                     "full path, or one from the directory the door is started in), or have the board pass it as "
                     "DROPFILE=<path>\n");
}

TEST_F(DoorCheckTest, WriteBackRewritesTheDropFileAsTheDoorsClose) {
  const std::string dropfile = dir_.Write("DOOR.SYS", Fixture("doorsys_local.sys"));
  const std::string cfg = Config("DOOR.SYS");
  ASSERT_EQ(DoorCheck(cfg).status, 0);
  EXPECT_EQ(platform::ReadWholeFile(dropfile), Fixture("doorsys_local.sys"));  // no write without the flag

  const ToolRun run = DoorCheck("--write-back " + cfg);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string written = platform::ReadWholeFile(dropfile).value_or("");
  // The board's own lines and line ends come back as it wrote them.
  EXPECT_EQ(written.substr(0, 6), "COM0:\n");
  EXPECT_NE(written.find("\nEXTRA LINE 32\n"), std::string::npos);
  // Read again, the door sees the same caller.
  const ToolRun again = DoorCheck(cfg);
  auto without_time = [](std::string report) {
    return report.erase(report.find("time_on: "), 15);
  };
  EXPECT_EQ(without_time(again.out), without_time(run.out));
}

// Whatever a drop file holds, the report's numbers stay plain decimal: no
// exponent for huge or tiny values, and 32-bit reals without the noise
// digits of their widening.
TEST(CallerReportNumbers, PlainDecimalWithoutAnExponent) {
  CallerRecord c;
  c.downloaded_bytes = 1e20;
  c.download_limit = 1e-7;
  c.user_record = 0.1f;
  c.minutes_allowed = -0.0f;
  c.security = -5;
  const std::string report = CallerReport(DoorConfig{}, c);
  for (const char* line : {"downloaded_bytes: 100000000000000000000\n", "download_limit: 0.0000001\n",
                           "user_record: 0.1\n", "minutes_allowed: 0\n", "security: -5\n"}) {
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
  }
}

}  // namespace
}  // namespace gabblebox::doorio
