// The codes for names and the time of day in replies.

#include <gtest/gtest.h>

#include "engine/reply_codes.h"

namespace gabblebox::engine {
namespace {

TEST(ReplyCodes, DayPartHours) {
  const struct {
    int hour;
    std::string_view part;
  } cases[] = {{0, "night"},     {4, "night"},         {5, "morning"},  {11, "morning"}, {12, "afternoon"},
               {17, "afternoon"}, {18, "evening"},     {21, "evening"}, {22, "night"},   {23, "night"}};
  for (const auto& c : cases) EXPECT_EQ(DayPart(c.hour), c.part) << c.hour;
  EXPECT_EQ(SubstituteReplyCodes("Good {DAYPART}!", {}, {2026, 1, 1, 14, 25, 0, 0}), "Good afternoon!");
}

TEST(ReplyCodes, NamesAsTheDoorAndTheConsoleHaveThem) {
  const struct {
    std::string_view caller, board, sysop;
    ReplyNames names;
  } cases[] = {
      {"MARY JONES", "Acme Board", "sam", {"Mary", "Acme Board", "Sam"}},
      {"  o'brien-smith  x", "  The Hub  ", "JOHN PAUL", {"O'Brien-Smith", "The Hub", "John"}},
      {"", "", "", {"friend", "the board", "the sysop"}},
      {"   ", " ", "  ", {"friend", "the board", "the sysop"}},
  };
  for (const auto& c : cases) {
    const ReplyNames n = MakeReplyNames(c.caller, c.board, c.sysop);
    EXPECT_EQ(n.caller, c.names.caller);
    EXPECT_EQ(n.board, c.names.board);
    EXPECT_EQ(n.sysop, c.names.sysop);
  }
}

TEST(ReplyCodes, OnePassAndTheCharactersPutIn) {
  const ReplyNames names{"{BOARD}", "Acme", "Sam"};
  std::vector<bool> literal;
  // A name that holds a code is not read again; "{{" is one brace.
  EXPECT_EQ(SubstituteReplyCodes("Hi {CALLER}, {{SYSOP} {SYSOP", names, {}, &literal), "Hi {BOARD}, {SYSOP} {SYSOP");
  const std::string flags = [&] {
    std::string f;
    for (const bool b : literal) f += b ? 'x' : '.';
    return f;
  }();
  EXPECT_EQ(flags, "...xxxxxxx..x.............");
  EXPECT_EQ(WithoutReplyCodes("a {CALLER} {"), "a {{CALLER} {{");
  EXPECT_EQ(UnknownReplyCodes("{Caller} {CALLER} {{NAME} {NAME} {two words} {DAY}"),
            (std::vector<std::string>{"{Caller}", "{NAME}", "{DAY}"}));
}

}  // namespace
}  // namespace gabblebox::engine
