// TypeReply in virtual time: pauses, sentence stops, markers, typos and
// their corrections, the held shift, row ends and the window's scroll.

#include <gtest/gtest.h>

#include "engine/opening_line.h"
#include "fake_chat_surface.h"

namespace gabblebox::engine {
namespace {

using testing::Chat;
using testing::Speeds;
using namespace std::chrono_literals;

TEST(TypeReply, ThinkingAndCharacterPausesLastTheirTimes) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    const Speeds speeds;
    const testing::PauseRange thinking = testing::ThinkingPause(speeds), character = testing::CharacterPause(speeds);
    Chat chat({}, speeds, EngineFlavour::Door(), seed);
    chat.Type("abcdef");
    const auto& t = chat.surface.write_times;
    ASSERT_EQ(t.size(), 6u);
    EXPECT_GE(t[0], thinking.least - 1e-9);
    EXPECT_LE(t[0], thinking.most + 1e-9);
    for (std::size_t i = 1; i < t.size(); ++i) {
      EXPECT_GE(t[i] - t[i - 1], character.least - 1e-9);
      EXPECT_LE(t[i] - t[i - 1], character.most + 1e-9);
    }
  }
}

TEST(TypeReply, AThinkingPauseTooLongForTheClockLastsUntilAKey) {
  Chat chat({}, Speeds{60, 1e300});
  chat.surface.KeyAt(5s);
  EXPECT_EQ(chat.Type("abc"), std::nullopt);
  EXPECT_TRUE(chat.surface.write_times.empty());  // dropped by the key, not typed at once
  EXPECT_DOUBLE_EQ(chat.surface.Elapsed(), 5);
}

TEST(TypeReply, SentenceStopsWaitFiveTimesAsLong) {
  struct Case {
    const char* reply;
    std::vector<std::size_t> long_after;  // positions followed by a stop
  };
  const Case cases[] = {{"Hi. How are you?", {2, 15}}, {"Really?!", {7}}, {"a...b", {3}}};
  for (const Case& c : cases) {
    Chat chat;
    chat.Type(c.reply);
    auto t = chat.surface.write_times;
    t.push_back(chat.surface.Elapsed());  // the pause after the last character ends with the reply
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
      const bool stop = std::find(c.long_after.begin(), c.long_after.end(), i) != c.long_after.end();
      const double pause = t[i + 1] - t[i];
      if (stop) {
        EXPECT_GE(pause, 5 * 0.0625 + 0.01 - 1e-9) << c.reply << " at " << i;
      } else {
        EXPECT_LE(pause, 0.119375 + 1e-9) << c.reply << " at " << i;
      }
    }
  }
}

TEST(TypeReply, Markers) {
  {
    Chat chat;
    EXPECT_EQ(chat.Type("Hello; again@"), std::nullopt);
    EXPECT_EQ(chat.surface.Row(5), "Hello, again");
    EXPECT_EQ(chat.surface.log, std::vector<std::string>{"COMPUTER: Hello, again"});
    EXPECT_EQ(chat.state.at_marks, 1);
    EXPECT_EQ(chat.state.last_reply, "Hello, again@");  // markers inside stay in the reply
  }
  {
    // "|" shows the password on the screen and "*" in the log, typos next
    // to its characters included; its characters are never markers.
    Chat chat;
    chat.conversation->profile().typo_odds = 1;  // a typo before every character from column 2
    chat.conversation->profile().keep_odds = 1;  // and it stays
    chat.Type("|");
    EXPECT_EQ(chat.surface.Row(5), "SSEECCRREET");
    EXPECT_EQ(chat.surface.log, std::vector<std::string>{"COMPUTER: ***********"});
  }
}

TEST(TypeReply, CodesBecomeTheNamesAndThePartOfTheDay) {
  {
    Chat chat({}, {}, EngineFlavour::Door(), 2);  // a seed without a held shift
    chat.clock.SetNow({2026, 1, 1, 20, 15, 0, 0});
    chat.Type("Good {DAYPART}, {CALLER}! {SYSOP} here, welcome to {BOARD}.");
    EXPECT_EQ(chat.surface.Row(5), "Good evening, Mary! Sam here, welcome to Acme Board.");
    EXPECT_EQ(chat.surface.log.back(), "COMPUTER: Good evening, Mary! Sam here, welcome to Acme Board.");
  }
  {
    // A name's characters are typed as they are, never taken for markers;
    // "{{" is one brace and a code-like word that is no code stays.
    Chat named({}, {}, EngineFlavour::Door(), 1, "h,j,j,j,j,j\n", ReplyNames{"@~|;", "B@ard", "Sam"});
    EXPECT_EQ(named.Type("{CALLER} at {BOARD} {{CALLER} {Caller} {NAME}"), std::nullopt);
    EXPECT_EQ(named.surface.Row(5), "@~|; at B@ard {CALLER} {Caller} {NAME}");
    EXPECT_EQ(named.state.at_marks, 0);
    EXPECT_FALSE(named.state.hang_up);
  }
}

// The feedback opening line holds the caller's own title; a title that looks
// like a code is typed as the caller wrote it.
TEST(TypeReply, ACallersOwnCodeIsTypedAsWritten) {
  Chat chat;
  for (std::uint64_t seed = 1; seed < 40; ++seed) {
    platform::Random random(seed);
    const std::string line = ChooseOpeningLine(*chat.base, chat.state, random, {true, false, "{CALLER} |{BOARD}"});
    if (line.find("Tell me") == std::string::npos) continue;
    chat.Type(line);
    EXPECT_EQ(chat.surface.Row(5), "Tell me all about '{CALLER} {BOARD}' now.");
    return;
  }
  FAIL() << "no seed gave the line with the title";
}

TEST(TypeReply, HangUpMarkerEndsAfterAShortPauseUnlessAdmitted) {
  Chat chat;
  EXPECT_EQ(chat.Type("~See you later"), EndCause::kHangUpMarker);
  EXPECT_EQ(chat.surface.Row(5), "See you later");
  ASSERT_EQ(chat.surface.sleeps.size(), 1u);  // no key step in it
  EXPECT_GE(chat.surface.sleeps[0], 0.5);
  EXPECT_LT(chat.surface.sleeps[0], 1.0);
  EXPECT_EQ(chat.surface.log, std::vector<std::string>{"COMPUTER: See you later"});

  Chat admitted;
  admitted.state.admitted = true;
  EXPECT_EQ(admitted.Type("See ~you"), std::nullopt);
  EXPECT_EQ(admitted.surface.Row(5), "See you");
  EXPECT_EQ(admitted.Type("BYE"), EndCause::kByeReply);
}

TEST(TypeReply, TyposDoubleOrTakeANeighbourAndAreCorrected) {
  Chat doubled({}, Speeds{.s4 = 100}, EngineFlavour::Door(), 1, "q,w,w,w,w,w\n");
  doubled.Type("hello");
  EXPECT_EQ(doubled.surface.Keys(), "hh\bee\bll\bll\bo");
  EXPECT_EQ(doubled.surface.Row(5), "hello");
  EXPECT_EQ(doubled.surface.log, std::vector<std::string>{"COMPUTER: hello"});

  Chat neighbour({}, Speeds{.s4 = 0.5});  // below 1: every time
  neighbour.Type("hi");
  EXPECT_EQ(neighbour.surface.Keys(), "hj\bi");

  Chat kept({}, Speeds{.s4 = 100, .s6 = 100}, EngineFlavour::Door(), 1, "q,w,w,w,w,w\n");
  kept.Type("hello");
  EXPECT_EQ(kept.surface.Row(5), "hheellllo");
  EXPECT_EQ(kept.surface.log, std::vector<std::string>{"COMPUTER: hheellllo"});

  Chat none({}, Speeds{.s4 = 0});
  none.Type(std::string(70, 'x'));
  EXPECT_EQ(none.conversation->tally().wrong, 0);
}

TEST(TypeReply, RunOnsAreTakenBackLastFirst) {
  bool saw_run = false;
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    Chat chat({}, Speeds{.s4 = 20, .s5 = 50, .s6 = 0}, EngineFlavour::Door(), seed);
    chat.Type("the quick brown fox jumps");
    EXPECT_EQ(chat.surface.Row(5), "the quick brown fox jumps");
    EXPECT_EQ(chat.conversation->tally().wrong, chat.conversation->tally().backspaces);
    saw_run = saw_run || chat.surface.Keys().find("\b\b") != std::string::npos;
  }
  EXPECT_TRUE(saw_run);

  // Left standing: the earliest wrong characters of a run.
  Chat keep_some({}, Speeds{.s4 = 100, .s5 = 100, .s6 = 50}, EngineFlavour::Door(), 3);
  keep_some.Type("ab");
  const std::string row = keep_some.surface.Row(5);
  EXPECT_EQ(row.front(), 'a');
}

TEST(TypeReply, NoCorrectionAcrossARowEnd) {
  // Every wrong key runs on, so the typo fills the row; the new row starts
  // at column 1 and nothing on the old row is taken back.
  Chat chat({}, Speeds{.s4 = 100, .s5 = 100, .s6 = 0});
  chat.Type("ab");
  EXPECT_EQ(chat.surface.Row(5), std::string(78, 'a'));
  EXPECT_EQ(chat.surface.Row(6), "b");
  EXPECT_EQ(chat.conversation->tally().backspaces, 0);
  EXPECT_EQ(chat.surface.log, (std::vector<std::string>{"COMPUTER: " + std::string(78, 'a'), "COMPUTER: b"}));
}

TEST(TypeReply, HeldShiftCapitalisesTheNextLetterSometimes) {
  Chat chat;
  int held = 0;
  for (int n = 0; n < 300; ++n) {
    chat.state.reply_history = ReplyHistory();
    const std::size_t first = chat.surface.write_times.size();
    chat.Type("Hello");
    if (chat.state.last_reply == "HEllo") {
      ++held;
      // typed at once, without a pause of its own
      EXPECT_DOUBLE_EQ(chat.surface.write_times[first + 1], chat.surface.write_times[first]);
    } else {
      EXPECT_EQ(chat.state.last_reply, "Hello");
    }
  }
  EXPECT_GT(held, 10);
  EXPECT_LT(held, 60);
}

TEST(TypeReply, AKeyInTheThinkingPauseDropsTheReplyButNotLater) {
  Chat thinking;
  thinking.surface.KeyAt(1s);
  EXPECT_EQ(thinking.conversation->TypeReply("Hello there"), TypeResult::kDropped);
  EXPECT_TRUE(thinking.surface.write_times.empty());
  EXPECT_TRUE(thinking.surface.log.empty());
  EXPECT_FALSE(thinking.state.typing);

  Chat typing;
  typing.surface.KeyAt(3.6s);  // after the longest thinking pause
  EXPECT_EQ(typing.conversation->TypeReply("Hello there"), TypeResult::kTyped);
  EXPECT_EQ(typing.surface.Row(5), "Hello there");
}

TEST(TypeReply, RowsEndAtColumn79AndTheWindowScrolls) {
  Chat chat;
  chat.Type(std::string(100, 'x'));
  EXPECT_EQ(chat.surface.Row(5), std::string(78, 'x'));
  EXPECT_EQ(chat.surface.Row(6), std::string(22, 'x'));
  for (int n = 2; n <= 5; ++n) chat.Type(testing::Letters(n * 1000));
  // The end of the sixth row scrolls: rows 8-10 move to rows 5-7.
  EXPECT_EQ(chat.state.upper.row, 8);
  EXPECT_EQ(chat.surface.Row(5), testing::Letters(3000));
  EXPECT_EQ(chat.surface.Row(6), testing::Letters(4000));
  EXPECT_EQ(chat.surface.Row(7), testing::Letters(5000));
  EXPECT_EQ(chat.surface.Row(8), "");
  chat.Type("next");
  EXPECT_EQ(chat.surface.Row(8), "next");
  EXPECT_EQ(chat.surface.log.size(), 7u);
}

// "...typing w" / "hen it goes...": rows were cut in the middle of words.
TEST(TypeReply, RowsBreakAtTheirLastBlank) {
  const std::string words = "Well, the quick brown fox jumps over the lazy dog while the sysop is typing when it goes";
  struct Case {
    const char* what;
    EngineFlavour flavour;
    Speeds speeds;
    std::string reply;
    std::vector<std::string> rows;
  };
  Speeds typos;  // a wrong key before every character, each taken back
  typos.s4 = 100;
  const std::string long_word(80, 'w');
  const std::vector<Case> cases = {
      {"door", EngineFlavour::Door(), {}, words + " round and round",
       {"Well, the quick brown fox jumps over the lazy dog while the sysop is typing", "when it goes round and round"}},
      {"console: 79 a row", EngineFlavour::Console(), {}, words + " round and round",
       {"Well, the quick brown fox jumps over the lazy dog while the sysop is typing", "when it goes round and round"}},
      // A wrong key that fills the row goes on at the next row with its
      // word, and is corrected there.
      {"with typos", EngineFlavour::Door(), typos, words + " round and round",
       {"Well, the quick brown fox jumps over the lazy dog while the sysop is typing", "when it goes round and round"}},
      {"a row ending at a word's end", EngineFlavour::Door(), {}, std::string(77, 'a') + " next",
       {std::string(77, 'a'), "next"}},
      {"a word longer than the row moves and is cut", EngineFlavour::Door(), {}, "Ab " + long_word + " end",
       {"Ab", long_word.substr(0, 78), long_word.substr(78) + " end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chat chat({}, c.speeds, c.flavour);
    chat.Type(c.reply);
    std::vector<std::string> logged;
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_EQ(chat.surface.Row(5 + static_cast<int>(r)), c.rows[r]);
      logged.push_back("COMPUTER: " + c.rows[r]);
    }
    // The log's rows are the screen's.
    if (c.flavour.reply_logging == ReplyLogging::kRowAtEndRow) {
      EXPECT_EQ(chat.surface.log, logged);
    }
  }
}

// A reply that ends at the row's end ended its row twice: an empty
// "COMPUTER: " entry and an empty row on the screen.
TEST(TypeReply, ARowIsLoggedOnlyWhenItHoldsText) {
  Chat chat;
  chat.Type(std::string(78, 'x'));
  chat.Type("next");
  EXPECT_EQ(chat.surface.log, (std::vector<std::string>{"COMPUTER: " + std::string(78, 'x'), "COMPUTER: next"}));
  EXPECT_EQ(chat.surface.Row(6), "next");
}

TEST(TypeReply, SysopInTheChatSilencesTheEngine) {
  Chat chat;
  chat.surface.sysop_in_chat = true;
  EXPECT_EQ(chat.conversation->TypeReply("Hello"), TypeResult::kDropped);
  EXPECT_TRUE(chat.surface.write_times.empty());
  // The sysop's own row is logged as his.
  chat.state.upper.Append('h', false, UpperWindow::Voice::kSysop);
  chat.conversation->EndRow();
  EXPECT_EQ(chat.surface.log, std::vector<std::string>{"SYSOP: h"});
}

}  // namespace
}  // namespace gabblebox::engine
