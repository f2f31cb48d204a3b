// The More and Press-any-key prompts and DoorShowFile: answers, erasing,
// paging, stop keys, the graphics version, missing and empty files.

#include "doorio/show_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "doorio/door_output.h"
#include "doorio/paging_prompts.h"
#include "doorio/input_fixture.h"
#include "test_support.h"

namespace gabblebox::doorio::testing {
namespace {

constexpr const char* kMore = "More [";
constexpr const char* kPress = "Press [";

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

TEST(MorePrompt, AnswersAndErasesItself) {
  struct Case {
    std::string typed;
    std::string answer;
  };
  const std::vector<Case> cases = {{"x", "Y"}, {"n", "N"}, {"N", "N"}, {"c", "C"}, {"y", "Y"}, {"\r", "Y"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    InputFixture f;
    f.line.Type(c.typed);
    f.door.session.utility_command = "MORE";
    DoorRunUtility(f.door);
    EXPECT_EQ(f.door.session.utility_result, c.answer);
    EXPECT_EQ(f.door.session.last_input, c.answer);
    EXPECT_EQ(f.RowTrimmed(1), "");                 // prompt and key erased locally
    EXPECT_EQ(f.door.screen.VisibleCursor().column, 1);
    const int shown = 31 + (c.typed == "\r" ? 0 : 1);  // the prompt and the echoed key
    std::string erase;
    for (int i = 0; i < shown; ++i) erase += "\b \b";
    EXPECT_EQ(f.Sent().substr(f.Sent().size() - erase.size()), erase);
    EXPECT_EQ(f.Sent().find("\r\n"), std::string::npos);  // no line end after the key
  }
}

TEST(PagingPrompts, TheMacrosAndPresReachThePrompts) {
  InputFixture f;
  f.line.Type("nq");
  DoorWrite(f.door, "@MORE@", false, 0, 7);
  EXPECT_EQ(f.door.session.utility_result, "N");
  f.door.session.utility_command = "PRES";
  DoorRunUtility(f.door);
  EXPECT_EQ(f.door.session.utility_result, "N");  // PRES gives no result
  EXPECT_EQ(f.line.Waiting(), 0u);                // it took the "q"
  EXPECT_NE(f.Sent().find("                         Press [\x1b[1;31;40mANY KEY\x1b[1;33;40m] to continue:"),
            std::string::npos);
  EXPECT_EQ(f.RowTrimmed(1), "");
}

struct ShowFileFixture : InputFixture {
  TempDir dir;
};

TEST(DoorShowFile, PagesEvery24LinesUntilContinuous) {
  ShowFileFixture f;
  const std::string name = f.dir.Write("news.txt", Lines(80));
  // Typed while the prompts wait: keys typed ahead are taken by the stop check.
  f.line.TypeAt(f.start + std::chrono::seconds(1), "y");
  f.line.TypeAt(f.start + std::chrono::seconds(2), "c");
  DoorShowFile(f.door, name, 0, 1, 0);
  EXPECT_EQ(Count(f.Sent(), kMore), 2);  // after 24 and 48, none after "C"
  EXPECT_NE(f.Sent().find("line 80\r\n"), std::string::npos);
  EXPECT_LT(f.Sent().find("line 24\r\n"), f.Sent().find(kMore));
  EXPECT_GT(f.Sent().find(kMore), f.Sent().find("line 24\r\n"));
  EXPECT_LT(f.Sent().find(kMore), f.Sent().find("line 25\r\n"));
}

TEST(DoorShowFile, NoStopsTheDisplay) {
  ShowFileFixture f;
  const std::string name = f.dir.Write("news.txt", Lines(80));
  f.line.TypeAt(f.start + std::chrono::seconds(1), "n");
  DoorShowFile(f.door, name, 0, 1, 0);
  EXPECT_NE(f.Sent().find("line 24\r\n"), std::string::npos);
  EXPECT_EQ(f.Sent().find("line 25"), std::string::npos);
}

TEST(DoorShowFile, PauseZeroNeverPrompts) {
  ShowFileFixture f;
  const std::string name = f.dir.Write("news.txt", Lines(60));
  DoorShowFile(f.door, name, 0, 0, 0);
  EXPECT_EQ(Count(f.Sent(), kMore), 0);
  EXPECT_NE(f.Sent().find("line 60\r\n"), std::string::npos);
}

TEST(DoorShowFile, StopKeysEndTheDisplayAfterTheCurrentLine) {
  struct Case {
    const char* name;
    std::string caller;
    std::string sysop;
    bool stops;
  };
  const std::vector<Case> cases = {
      {"caller's blank", " ", "", true},      {"caller's Ctrl-K", "\x0b", "", true},
      {"caller's Ctrl-X", "\x18", "", true},  {"sysop's blank", "", " ", true},
      {"another key goes by", "a", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowFileFixture f;
    const std::string name = f.dir.Write("news.txt", Lines(10));
    f.line.Type(c.caller);
    if (!c.sysop.empty()) f.keyboard.Press(c.sysop);
    DoorShowFile(f.door, name, 0, 1, 0);
    EXPECT_NE(f.Sent().find("line 1\r\n"), std::string::npos);
    EXPECT_EQ(f.Sent().find("line 2\r\n") == std::string::npos, c.stops);
  }
}

TEST(DoorShowFile, TheGraphicsVersionOnlyInAnsiModeWhenAsked) {
  struct Case {
    float graphics;
    int alternative;
    bool graphics_file_there;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {1, 1, true, "colour screen"}, {1, 0, true, "plain screen"}, {0, 1, true, "plain screen"},
      {2, 1, true, "plain screen"},  {1, 1, false, "plain screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.graphics) + " " + std::to_string(c.alternative));
    ShowFileFixture f;
    f.door.caller.graphics = c.graphics;
    const std::string name = f.dir.Write("WELCOME", "plain screen\r\n");
    if (c.graphics_file_there) f.dir.Write("WELCOMEG", "colour screen\r\n");
    DoorShowFile(f.door, name, c.alternative, 0, 0);
    EXPECT_EQ(f.RowTrimmed(1), c.shown);
  }
}

TEST(DoorShowFile, ColourCodesAndMacrosAreInterpreted) {
  ShowFileFixture f;
  const std::string name = f.dir.Write("hello.txt", "@X0CHi @FIRSTU@\n");
  DoorShowFile(f.door, name, 0, 0, 0);
  EXPECT_EQ(f.RowTrimmed(1), "Hi JOHN");
  EXPECT_EQ(f.door.screen.AttributeAt(1, 1), 0x0C);
}

TEST(DoorShowFile, AMissingFileIsReportedAndTheWaitStillComes) {
  ShowFileFixture f;
  f.line.Type("k");
  DoorShowFile(f.door, f.dir.path() + "/nothing.txt", 0, 1, 1);
  EXPECT_NE(f.Sent().find("File not found - Please report to sysop!\a\r\n"), std::string::npos);
  EXPECT_EQ(Count(f.Sent(), kPress), 1);
  EXPECT_EQ(f.line.Waiting(), 0u);
}

TEST(DoorShowFile, AnEmptyFileShowsNothingButWaitsAtTheEnd) {
  ShowFileFixture f;
  const std::string name = f.dir.Write("empty.txt", "");
  f.line.Type("k");
  DoorShowFile(f.door, name, 0, 1, 1);
  EXPECT_EQ(Count(f.Sent(), kPress), 1);
  EXPECT_EQ(f.Sent().find("\r\n"), std::string::npos);  // no lines shown
  EXPECT_EQ(f.RowTrimmed(1), "");                       // the prompt erased again
}

}  // namespace
}  // namespace gabblebox::doorio::testing
