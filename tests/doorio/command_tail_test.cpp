#include <gtest/gtest.h>

#include "doorio/door_config.h"
#include "platform/failure.h"

namespace gabblebox::doorio {
namespace {

TEST(CommandTail, ConfigurationFileNameKeepsItsBlankAndTheTypedCase) {
  const struct {
    const char* tail;
    const char* config_file;
    const char* config_path;
  } cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"  door.cfg", "DOOR.CFG", "door.cfg"},
      {"door.cfg local", "DOOR.CFG ", "door.cfg"},
      {"LOCAL", "LOCAL", "LOCAL"},
      {"LOCAL DOORCONF.CFG", "LOCAL ", "LOCAL"},
      {"/bbs/Door.Cfg  PS2", "/BBS/DOOR.CFG ", "/bbs/Door.Cfg"},
  };
  for (const auto& c : cases) {
    const CommandTail t = ParseCommandTail(c.tail);
    EXPECT_EQ(t.config_file, c.config_file) << c.tail;
    EXPECT_EQ(t.config_path, c.config_path) << c.tail;
  }
}

TEST(CommandTail, OptionWordsAreFoundAnywhereInAnyCaseAndRemovedOnceFound) {
  const struct {
    const char* tail;
    const char* irq;
    const char* address;
    bool ps2;
    int locked;
    bool network;
  } cases[] = {
      {"D.CFG irq=5 addr=&h2e8", "IRQ=5", "ADDR=&H2E8", false, 0, false},
      {"D.CFG LOCKED:19200 NETWORK", "", "", false, 19200, true},
      {"D.CFG XPS2X", "", "", true, 0, false},
      {"D.CFG LOCKED:FAST", "", "", false, 0, false},
      // The IRQ word runs to the next blank and takes the PS2 with it.
      {"D.CFG IRQ=PS2", "IRQ=PS2", "", false, 0, false},
      // The configuration file name is removed first, so its words do not count.
      {"NETWORK.CFG", "", "", false, 0, false},
  };
  for (const auto& c : cases) {
    const CommandTail t = ParseCommandTail(c.tail);
    EXPECT_EQ(t.irq_text, c.irq) << c.tail;
    EXPECT_EQ(t.address_text, c.address) << c.tail;
    EXPECT_EQ(t.ps2_ports, c.ps2) << c.tail;
    EXPECT_EQ(t.locked_baud, c.locked) << c.tail;
    EXPECT_EQ(t.network, c.network) << c.tail;
  }
}

TEST(CommandTail, TheDropFileWordKeepsItsPathsCaseAndHidesItsLettersFromTheOtherWords) {
  const struct {
    const char* tail;
    std::optional<std::string> dropfile;
    const char* config_path;
    std::optional<DropFileType> type;
    const char* irq;
    bool ps2;
  } cases[] = {
      {"door.cfg", std::nullopt, "door.cfg", std::nullopt, "", false},
      {"door.cfg DROPFILE=/bbs/Node1/Door32.sys", "/bbs/Node1/Door32.sys", "door.cfg", std::nullopt, "", false},
      {"door.cfg dropfile=/bbs/LOCAL/PS2/door.sys irq=4", "/bbs/LOCAL/PS2/door.sys", "door.cfg", std::nullopt,
       "IRQ=4", false},
      // First on the line, the configuration file is the word after it.
      {"  DropFile=/n/DOOR.SYS door.cfg WILDCAT", "/n/DOOR.SYS", "door.cfg", DropFileType::kWildcat, "", false},
      {"door.cfg DROPFILE= PS2", "", "door.cfg", std::nullopt, "", true},  // given, but empty
      // Only at the start of a word.
      {"door.cfg XDROPFILE=/n/door.sys", std::nullopt, "door.cfg", std::nullopt, "", false},
  };
  for (const auto& c : cases) {
    const CommandTail t = ParseCommandTail(c.tail);
    EXPECT_EQ(t.dropfile_path, c.dropfile) << c.tail;
    EXPECT_EQ(t.config_path, c.config_path) << c.tail;
    EXPECT_EQ(t.type, c.type) << c.tail;
    EXPECT_EQ(t.irq_text, c.irq) << c.tail;
    EXPECT_EQ(t.ps2_ports, c.ps2) << c.tail;
  }
}

TEST(CommandTail, TodaysBoardWordsInAnyCase) {
  const struct {
    const char* tail;
    bool stdio, raw_socket, utf8, headless;
  } cases[] = {
      {"d.cfg stdio utf8", true, false, true, false},
      {"d.cfg HEADLESS RAWSOCKET", false, true, false, true},
      {"d.cfg Headless STDIO", true, false, false, true},
      {"headless.cfg", false, false, false, false},  // the file's name is no word
  };
  for (const auto& c : cases) {
    const CommandTail t = ParseCommandTail(c.tail);
    EXPECT_EQ(t.stdio_line, c.stdio) << c.tail;
    EXPECT_EQ(t.raw_socket, c.raw_socket) << c.tail;
    EXPECT_EQ(t.utf8, c.utf8) << c.tail;
    EXPECT_EQ(t.headless, c.headless) << c.tail;
  }
}

TEST(DropFileType, CommandWordsOverrideTheConfiguredPathAndLaterTableRowsWin) {
  const struct {
    const char* path;
    const char* tail;
    DropFileType expected;
  } cases[] = {
      {"/bbs/PCBOARD.SYS", "D.CFG", DropFileType::kPcb14},
      {"/bbs/DOOR.SYS", "D.CFG", DropFileType::kDoorSys},
      {"C:\\WC\\CALLINFO.BBS", "D.CFG", DropFileType::kWildcat},
      {"/bbs/DORINFO1.DEF", "D.CFG", DropFileType::kRbbs},
      {"/DORINFO/DOOR.SYS", "D.CFG", DropFileType::kRbbs},  // "contains" beats "ends in"
      // The names in any case, as boards on Linux write them.
      {"/bbs/node1/door.sys", "D.CFG", DropFileType::kDoorSys},
      {"/bbs/Pcboard.Sys", "D.CFG", DropFileType::kPcb14},
      {"c:\\wc\\callinfo.bbs", "D.CFG", DropFileType::kWildcat},
      {"/bbs/dorinfo3.def", "D.CFG", DropFileType::kRbbs},
      {"/bbs/door32.sys", "D.CFG", DropFileType::kDoor32},
      {"/bbs/door.sys.bak", "D.CFG", DropFileType::kPcb14},
      {"/bbs/door.sys.bak", "D.CFG doorsys", DropFileType::kDoorSys},
      {"/bbs/PCBOARD.SYS", "D.CFG PCB121", DropFileType::kPcb121},
      {"/bbs/PCBOARD.SYS", "D.CFG PCB122 PCB121", DropFileType::kPcb122},
      {"/bbs/DOOR.SYS", "D.CFG LOCAL", DropFileType::kLocal},
      {"/bbs/DOOR.SYS", "D.CFG LOCAL WILDCAT", DropFileType::kWildcat},
      {"/bbs/DOOR.SYS", "D.CFG WILDCAT RBBS", DropFileType::kWildcat},
      {"/bbs/PCBOARD.SYS", "D.CFG DOORSYS LOCAL", DropFileType::kDoorSys},
  };
  for (const auto& c : cases) {
    const CommandTail t = ParseCommandTail(c.tail);
    const DropFileType type = t.type.value_or(DropFileTypeFromPath(c.path));
    EXPECT_EQ(DropFileTypeName(type), std::string(DropFileTypeName(c.expected)))
        << c.path << " / " << c.tail;
  }
}

TEST(ConfigFile, StaysPositionedAfterTheLinesReadAndFailsPastTheEnd) {
  ConfigFile file("A\r\nB\nC\r\nD\r\nPASSWORD\r\n");
  for (const char* line : {"A", "B", "C", "D"}) EXPECT_EQ(file.NextLine(), line);
  EXPECT_FALSE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "PASSWORD");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_FALSE(file.NextLine());
  EXPECT_THROW(file.ReadLine(), platform::Failure);
}

}  // namespace
}  // namespace gabblebox::doorio
