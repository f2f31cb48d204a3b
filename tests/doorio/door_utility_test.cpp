#include "doorio/door_utility.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doorio/test_support.h"

namespace gabblebox::doorio {
namespace {

class ScriptedPrompts final : public UtilityPrompts {
 public:
  std::string MorePrompt() override {
    ++more;
    return answer;
  }
  void PressAnyKeyPrompt() override { ++press; }
  std::string answer = "C";
  int more = 0, press = 0;
};

struct Fixture {
  // Friday 2 January 2026.
  platform::FakeClock clock{{2026, 1, 2, 23, 59, 0, 0}};
  ScriptedPrompts prompts;
  std::string key;
  UtilityContext Context() { return {key, clock, prompts}; }
};

std::string Utility(Fixture& f, std::string command, const std::string& argument, std::string result = "before") {
  DoorUtility(command, argument, result, f.Context());
  return result;
}

TEST(DoorUtility, EveryCommand) {
  testing::TempDir dir;
  const std::string present = dir.Write("CHAT1.ASC", "x");
  struct Case {
    const char* command;
    std::string argument;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"LTRIM", "  a b  ", "a b  "},
      {"ltrim", "   ", ""},
      {"RTRIM", "  a b  ", "  a b"},
      {"UPPER", "abz{\x82 AZ", "ABZ{\x82 AZ"},
      {"LOWER", "ABZ[\x90 az", "abz[\x90 az"},
      {"DAYOFWEEK", "", " 6"},
      {"MORE", "", "C"},
      {"PRESS", "", "before"},
      {"EXIST", present, "Y"},
      {"EXIST", dir.path() + "/MISSING.ASC", "N"},
      {"EXIST", dir.path(), "Y"},
      {"EXIS", "", "N"},
      {"NAMECASE", "  mARY o'bRIEN mcdonald  ", "Mary O'Brien Mcdonald"},
      {"NAME", "MARY Q.", "Mary Q."},
      {"NAME", "j.r.r. TOLKIEN", "J.R.R. Tolkien"},
      {"NAME", "x'", "X'"},
      {"NAME", "", "before"},
      {"CODE", "abc", "abc"},  // no key
      {"REVERSECHAR", "abc", "cba"},
      {"reversebit", std::string("\x00\x0F\xFF", 3), std::string("\xFF\xF0\x00", 3)},
      {"REVERSE", "abc", "before"},
      {"XYZZY", "abc", "before"},
      {"LTR", " abc", "before"},
      {"", "abc", "before"},
  };
  for (const Case& c : cases) {
    Fixture f;
    EXPECT_EQ(Utility(f, c.command, c.argument), c.result) << c.command << " [" << c.argument << "]";
  }
}

TEST(DoorUtility, CommandIsUpperCasedInPlace) {
  Fixture f;
  std::string command = "namecase", result;
  DoorUtility(command, "bob", result, f.Context());
  EXPECT_EQ(command, "NAMECASE");
  EXPECT_EQ(result, "Bob");
}

TEST(DoorUtility, PromptsAreCalledOncePerCommand) {
  Fixture f;
  f.prompts.answer = "N";
  EXPECT_EQ(Utility(f, "MORE", ""), "N");
  Utility(f, "PRES", "");
  EXPECT_EQ(f.prompts.more, 1);
  EXPECT_EQ(f.prompts.press, 1);
}

TEST(DoorUtility, CodeMixesWithTheRepeatedKey) {
  Fixture f;
  f.key = "N";
  // 'A' (41h) XOR 'N' (4Eh) = 0Fh, minus 128 modulo 256 = 8Fh; the key repeats.
  EXPECT_EQ(Utility(f, "CODE", "AA"), "\x8F\x8F");
  f.key = "AB";
  EXPECT_EQ(Utility(f, "CODE", std::string("AAA\xFF", 4)), std::string("\x80\x83\x80\x3D", 4));
}

TEST(DayOfWeek, SundayIsOne) {
  EXPECT_EQ(DayOfWeek({2026, 1, 4}), 1);   // Sunday
  EXPECT_EQ(DayOfWeek({2026, 1, 10}), 7);  // Saturday
  EXPECT_EQ(DayOfWeek({2000, 2, 29}), 3);  // Tuesday, leap day
}

}  // namespace
}  // namespace gabblebox::doorio
