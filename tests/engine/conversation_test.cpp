// The conversation's control in virtual time: busy replies, bye while
// typing, idle prompts, the admission, the log-file request, and the
// console's differences.

#include <gtest/gtest.h>

#include <cmath>

#include "fake_chat_surface.h"

namespace gabblebox::engine {
namespace {

using testing::Chat;
using testing::Speeds;
using namespace std::chrono_literals;

// Long enough to be still typing 4 s after it starts (at the fixture's
// speeds thinking ends by ThinkingPause(Speeds{}).most, 3.51 s).
const std::string kLong = "I was just thinking about the old days of the board, you know";

std::vector<std::string> ComputerLines(const std::vector<std::string>& log) {
  std::vector<std::string> lines;
  for (const std::string& l : log) {
    if (l.rfind("COMPUTER: ", 0) == 0) lines.push_back(l.substr(10));
  }
  return lines;
}

TEST(Conversation, ALineWhileTypingGivesABusyReplyOnTheSameRowLoggedOnce) {
  Chat chat;
  chat.surface.LineAt(4s, "hello");
  EXPECT_EQ(chat.conversation->TypeReply(kLong), TypeResult::kCutShort);
  const std::string row = chat.surface.Row(5);
  const auto busy = row.find("Hang on, Hello there");
  ASSERT_NE(busy, std::string::npos) << row;
  EXPECT_GT(busy, 1u);
  EXPECT_EQ(kLong.substr(0, busy - 1), row.substr(0, busy - 1));  // the interrupted reply stopped there
  EXPECT_EQ(chat.surface.log, (std::vector<std::string>{"", "Caller: hello", "COMPUTER: " + row}));
  EXPECT_EQ(chat.state.busy_count, 1);
  EXPECT_EQ(chat.state.upper.row, 6);
}

// "I'mHang on, Right, right.": the busy reply ran into a row cut off in the
// middle of a word or after a sentence.
TEST(Conversation, TheBusyReplyBeginsAfterABlank) {
  int mid_word = 0, after_blank = 0;
  for (const double at : {3.9, 4.0, 4.3, 4.6, 5.0, 5.4}) {
    SCOPED_TRACE(at);
    Chat chat;
    chat.surface.LineAt(platform::Seconds(at), "hello");
    chat.conversation->TypeReply(kLong);
    const std::string row = chat.surface.Row(5);
    const auto busy = row.find("Hang on, Hello there");
    ASSERT_NE(busy, std::string::npos) << row;
    ASSERT_GE(busy, 2u) << row;
    // Exactly one blank between the two, whether the cut came after a blank or not.
    EXPECT_EQ(row[busy - 1], ' ') << row;
    EXPECT_NE(row[busy - 2], ' ') << row;
    EXPECT_EQ(kLong.rfind(row.substr(0, busy - 1), 0), 0u) << row;
    ++(kLong[busy - 1] == ' ' ? after_blank : mid_word);
  }
  EXPECT_GT(mid_word, 0);  // the table holds both kinds of cut
  EXPECT_GT(after_blank, 0);
}

// "SYSOP: Whichj file? THe list is under F at Good idea Alice": the engine's
// half-typed row went on with the sysop's typing and was logged as his.
TEST(Conversation, TheSysopBreakingInEndsTheEnginesRowAsTheComputers) {
  Chat chat;
  chat.surface.SysopEntersAt(4s);
  EXPECT_EQ(chat.conversation->TypeReply(kLong), TypeResult::kCutShort);
  const std::string typed = chat.surface.Row(5);
  ASSERT_FALSE(typed.empty());
  EXPECT_EQ(kLong.rfind(typed, 0), 0u);
  EXPECT_LT(typed.size(), kLong.size());  // nothing more after the sysop came
  EXPECT_EQ(chat.surface.log, std::vector<std::string>{"COMPUTER: " + typed});
  EXPECT_EQ(chat.state.upper.row, 6);  // the sysop begins a row of his own
  EXPECT_EQ(chat.state.upper.column, 1);
  EXPECT_FALSE(chat.state.typing);

  // His row, left unfinished when he goes, is his; the engine's next row is its own.
  for (const char c : std::string("Which one?")) chat.state.upper.Append(c, false, UpperWindow::Voice::kSysop);
  chat.surface.sysop_in_chat = false;
  chat.conversation->HandOverRow();
  chat.Type("hello there");
  EXPECT_EQ(chat.surface.log,
            (std::vector<std::string>{"COMPUTER: " + typed, "SYSOP: Which one?", "COMPUTER: hello there"}));
}

TEST(Conversation, ALineWithoutWordsWhileTypingChangesNothing) {
  Chat chat;
  chat.surface.LineAt(4s, "?!...");
  EXPECT_EQ(chat.conversation->TypeReply(kLong), TypeResult::kTyped);
  EXPECT_EQ(ComputerLines(chat.surface.log), std::vector<std::string>{kLong});
}

TEST(Conversation, ALineInTheThinkingPauseDropsThePendingReply) {
  Chat chat;
  chat.surface.LineAt(1s, "hello");
  EXPECT_EQ(chat.conversation->TypeReply(kLong), TypeResult::kDropped);
  EXPECT_EQ(ComputerLines(chat.surface.log), std::vector<std::string>{"Hello there"});
  EXPECT_EQ(chat.state.busy_count, 0);
}

// A caller who completes a line during every thinking pause nests one reply
// inside the wait of the last; the nesting must stop growing somewhere.
TEST(Conversation, LinesDuringEveryThinkingPauseKeepTheNestingBounded) {
  Chat chat;
  chat.state.admitted = true;  // running out of repeat replies does not end it
  const std::vector<std::string> words = {"APPLE", "BERRY", "CHERRY", "DATE", "ELDER", "FIG", "GRAPE"};
  for (int i = 0; i < 300; ++i) {
    // Every line different, so none is a repeat of an earlier one.
    const std::string line = words[i % 7] + " " + words[(i / 7) % 7] + " " + words[(i / 49) % 7];
    chat.surface.LineAt(platform::Seconds(0.5 * (i + 1)), line);
  }
  EXPECT_EQ(chat.conversation->TypeReply("Hello"), TypeResult::kDropped);
  // The key step that brings one line more is the last level; it answers nothing.
  EXPECT_EQ(chat.surface.max_key_step_depth, static_cast<int>(Conversation::kMaxNestedLines) + 1);
  EXPECT_FALSE(ComputerLines(chat.surface.log).empty());  // the innermost reply was typed
}

// A line cut the reply short while the sysop was in the chat, so nothing
// answered it; when the sysop has left, the next reply is an ordinary one,
// with its own thinking pause, not a busy reply to a reply that is long gone.
TEST(Conversation, AReplyCutShortWithTheSysopInTheChatLeavesNoBusyStateBehind) {
  Chat chat;
  chat.surface.SysopEntersAt(3.8s);
  chat.surface.LineAt(4s, "hello");
  EXPECT_EQ(chat.conversation->TypeReply(kLong), TypeResult::kCutShort);
  EXPECT_FALSE(chat.state.typing);
  chat.surface.sysop_in_chat = false;
  const double asked = chat.surface.Elapsed();
  const std::size_t written = chat.surface.write_times.size();
  chat.conversation->OnCallerLine("HELLO AGAIN");
  EXPECT_EQ(chat.state.busy_count, 0);
  ASSERT_GT(chat.surface.write_times.size(), written);
  EXPECT_GE(chat.surface.write_times[written] - asked, testing::ThinkingPause(Speeds{}).least - 1e-9);
}

TEST(Conversation, TheTenthBusyReplyEndsTheSessionExceptOnTheConsole) {
  Chat door;
  door.state.busy_count = 9;
  door.surface.LineAt(4s, "hello");
  EXPECT_EQ(door.Type(kLong), EndCause::kTenthBusyReply);
  EXPECT_EQ(door.surface.Row(5).find("Hang on"), std::string::npos);
  ASSERT_EQ(ComputerLines(door.surface.log).size(), 1u);  // the interrupted row still reaches the log

  Chat console({}, Speeds{}, EngineFlavour::Console());
  console.state.busy_count = 9;
  console.surface.LineAt(4s, "hello");
  EXPECT_EQ(console.Type(kLong), std::nullopt);
  EXPECT_NE(console.surface.Row(5).find("Hang on, Hello there"), std::string::npos);
}

TEST(Conversation, ByeWhileTypingEndsAfterAShortPause) {
  const std::pair<EngineFlavour, double> cases[] = {{EngineFlavour::Door(), 0.25}, {EngineFlavour::Console(), 2}};
  for (const auto& [flavour, pause] : cases) {
    Chat chat({}, Speeds{}, flavour);
    chat.surface.LineAt(4s, "bye");
    EXPECT_EQ(chat.Type(kLong), EndCause::kByeWhileTyping);
    EXPECT_EQ(chat.surface.sleeps, std::vector<double>{pause});
    EXPECT_EQ(chat.surface.Row(5).find("Bye now"), std::string::npos);
  }
}

// FORGOT entries whose prompts say which entry and group they are.
std::string Forgot(int entries) {
  std::string body;
  for (int e = 1; e <= entries; ++e) {
    for (int g = 1; g <= 3; ++g) {
      body += (g > 1 ? "," : "") + std::string("\"P") + std::to_string(e) + "\",K,\"k\",L,\"l\"";
    }
    body += "\n";
  }
  return body;
}

TEST(Conversation, IdlePromptsComeEveryIntervalAndTheFifthHangsUp) {
  Chat chat({{kForgot, Forgot(6)}});
  EXPECT_EQ(chat.Run(), EndCause::kIdlePromptsUsedUp);
  EXPECT_EQ(ComputerLines(chat.surface.log), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5"}));
  // Each prompt's thinking starts idle_interval after the last character of the one before.
  const auto& t = chat.surface.write_times;
  const testing::PauseRange thinking = testing::ThinkingPause(Speeds{});
  EXPECT_GE(t[0], 8 + thinking.least - 1e-9);
  EXPECT_GE(t[2] - t[1], 8 + thinking.least - 1e-9);
  EXPECT_LE(t[2] - t[1], 8 + thinking.most + 0.12 + 1e-9);
  ASSERT_EQ(chat.surface.sleeps.size(), 1u);

  // A key after the third prompt starts the count again.
  Chat reset({{kForgot, Forgot(6)}});
  reset.surface.KeyAt(37s);  // after the third prompt is typed, before the fourth
  EXPECT_EQ(reset.Run(), EndCause::kIdlePromptsUsedUp);
  // P1 to P3 again, each said within the last 24 and so replaced by a repeat reply.
  const auto said = ComputerLines(reset.surface.log);
  ASSERT_EQ(said.size(), 8u);
  EXPECT_EQ(said[3].substr(0, 3), "C1-");
  EXPECT_EQ(said[4].substr(0, 3), "C2-");
  EXPECT_EQ(said[5].substr(0, 3), "C3-");
  EXPECT_EQ(said[6], "P4");
  EXPECT_EQ(said[7], "P5");
}

TEST(Conversation, UsedUpForgotHangsUpWithoutAWord) {
  for (const EngineFlavour& flavour : {EngineFlavour::Door(), EngineFlavour::Console()}) {
    Chat chat({{kForgot, Forgot(2)}}, Speeds{}, flavour);
    EXPECT_EQ(chat.Run(), EndCause::kIdlePromptsUsedUp);
    // No empty "COMPUTER: " entry for the word it hangs up without.
    EXPECT_EQ(ComputerLines(chat.surface.log), (std::vector<std::string>{"P1", "P2"}));
  }

  Chat admitted({{kForgot, Forgot(2)}});
  admitted.state.admitted = true;
  EXPECT_EQ(admitted.Run(120s), std::nullopt);
}

TEST(Conversation, WaitForMultipliesTheIdleInterval) {
  Chat chat;
  chat.conversation->OnCallerLine("HOLD ON");
  chat.conversation->OnCallerLine("HOLD ON, PLEASE");
  EXPECT_DOUBLE_EQ(chat.state.idle_interval, 392);
  chat.state.last_activity = chat.clock.Monotonic();
  chat.clock.Advance(391s);
  EXPECT_FALSE(chat.conversation->IdleDue());
  chat.clock.Advance(1s);
  EXPECT_TRUE(chat.conversation->IdleDue());

  // Past the clock's range (8 * 7^11 seconds is more than 292 years of
  // nanoseconds) the interval is never over, rather than over at once.
  Chat many;
  many.state.idle_interval = 8 * std::pow(7.0, 12);  // twelve matches
  many.state.last_activity = many.clock.Monotonic();
  many.clock.Advance(std::chrono::hours(24 * 365));
  EXPECT_FALSE(many.conversation->IdleDue());
}

TEST(Conversation, FourAtMarksAdmitItIsAProgram) {
  Chat chat({{kAdmit, "\"I am a program\"\n\"sorry\""}});
  for (const char* reply : {"@One", "Tw@o", "@Three"}) chat.Type(reply);
  EXPECT_FALSE(chat.state.admitted);
  chat.Type("Fo@ur");
  EXPECT_TRUE(chat.state.admitted);
  EXPECT_EQ(ComputerLines(chat.surface.log),
            (std::vector<std::string>{"One", "Two", "Three", "FoI am a program", "sorry"}));
  EXPECT_DOUBLE_EQ(chat.conversation->profile().think_base, 0.01);
  EXPECT_DOUBLE_EQ(chat.conversation->profile().char_delay, 1);
  EXPECT_DOUBLE_EQ(chat.conversation->profile().think_jitter, 1);
  chat.Type("@More");  // at most once
  EXPECT_EQ(chat.Type("~Later"), std::nullopt);  // admitted: no hang-up
}

TEST(Conversation, TheLogFileRequest) {
  Chat sysop;
  sysop.surface.caller_is_sysop = true;
  sysop.surface.chat_log_exists = true;
  sysop.surface.LineAt(0s, "I wanna see the logfile!");
  EXPECT_EQ(sysop.Run(), EndCause::kChatLogShown);
  EXPECT_EQ(sysop.surface.chat_log_shown, 1);
  EXPECT_EQ(ComputerLines(sysop.surface.log), std::vector<std::string>{"Really? Ok, hold on..."});

  // Any other caller is told there is none; the chat goes on.
  Chat caller;
  caller.surface.chat_log_exists = true;
  caller.surface.LineAt(0s, "i wanna see the logfile");
  caller.surface.KeyAt(15s);
  EXPECT_EQ(caller.Run(20s), std::nullopt);
  EXPECT_EQ(caller.surface.chat_log_shown, 0);
  EXPECT_EQ(ComputerLines(caller.surface.log),
            (std::vector<std::string>{"Really? Ok, hold on...", "I couldn't find it. Sorry."}));

  Chat console({{kForgot, Forgot(5)}}, Speeds{}, EngineFlavour::Console());
  console.surface.caller_is_sysop = true;
  console.surface.chat_log_exists = true;
  console.surface.LineAt(0s, "I wanna download the logfile");
  EXPECT_EQ(console.Run(15s), std::nullopt);
  EXPECT_EQ(console.surface.chat_log_shown, 0);
  const auto said = ComputerLines(console.surface.log);
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[0], "Really? Ok, hold on...");
  EXPECT_EQ(said[1], "Ok, there you go. Enjoy!");
}

TEST(Conversation, TheConsoleLogsRepliesAtTheirThinkingPause) {
  Chat console({}, Speeds{}, EngineFlavour::Console());
  console.surface.sysop_in_chat = true;  // the console has no sysop in the chat
  const platform::MonoTime start = console.clock.Monotonic();
  console.Type("~Hi |; " + std::string(90, 'x'));
  EXPECT_EQ(console.surface.log, (std::vector<std::string>{"", "COMPUTER: Hi ******; " + std::string(90, 'x')}));
  // The word moves to the next row, where its 79 characters a row are cut.
  EXPECT_EQ(console.surface.Row(5), "Hi SECRET,");
  EXPECT_EQ(console.surface.Row(6), std::string(79, 'x'));
  EXPECT_EQ(console.surface.Row(7), std::string(11, 'x'));
  EXPECT_EQ(console.state.last_activity, start);  // not set per character

  // A reply dropped in its thinking pause is logged all the same.
  Chat dropped({}, Speeds{}, EngineFlavour::Console());
  dropped.surface.KeyAt(1s);
  dropped.Type("Hello");
  EXPECT_EQ(dropped.surface.log, (std::vector<std::string>{"", "COMPUTER: Hello"}));
  EXPECT_TRUE(dropped.surface.write_times.empty());
}

TEST(Conversation, AWholeConversationInVirtualTime) {
  Chat chat({{kForgot, Forgot(5)}}, Speeds{.s4 = 5, .s5 = 20, .s6 = 10});
  int at = 0;
  for (const char* line : {"hello", "how are you", "ok", "what is new", "I am tired", "k", "hold on", "back"}) {
    chat.surface.KeyAt(platform::Seconds(at += 7));
    chat.surface.LineAt(platform::Seconds(at += 3), line);
  }
  chat.surface.LineAt(platform::Seconds(at + 10), "bye");
  chat.state.reply = "Hi";
  // The caller's bye ends it: the BYE entry's "~Bye now", or at once while typing.
  const auto end = chat.Run();
  ASSERT_TRUE(end == EndCause::kHangUpMarker || end == EndCause::kByeWhileTyping);
  EXPECT_GE(ComputerLines(chat.surface.log).size(), 8u);
  EXPECT_GT(chat.surface.key_steps, 100);
}

}  // namespace
}  // namespace gabblebox::engine
