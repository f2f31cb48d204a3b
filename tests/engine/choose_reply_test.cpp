// The reply cascade, step by step, and the repeat check on replies.

#include <gtest/gtest.h>

#include <set>

#include "engine/choose_reply.h"
#include "engine/fill_rest.h"
#include "test_base.h"

namespace gabblebox::engine {
namespace {

using testing::MakeBase;
using testing::Session;

std::string Only(const std::vector<testing::Delivered>& replies) {
  EXPECT_EQ(replies.size(), 1u);
  return replies.empty() ? "" : replies.back().chosen;
}

EndCause EndOf(Session& s, const std::string& typed) {
  try {
    s.Say(typed);
  } catch (const SessionEnd& end) {
    return end.cause();
  }
  ADD_FAILURE() << "session went on after " << typed;
  return EndCause::kChatLogShown;
}

TEST(ChooseReply, PendingAnswersComeFirstAndAreUsedOnce) {
  Session s(MakeBase({{kOneWord, "HELLO,\"Hi\",YES,\"first\"\nYES,\"Plain yes\",X,x"},
                      {kGenericWords, "\"G\",YES,\"one\",YES,\"two\""}}));
  s.Say("hello");
  const auto answer = s.Say("yes");  // pending beats the ONEWORD entry YES
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0].text, "first");
  EXPECT_EQ(answer[0].step, Step::kPending);
  EXPECT_EQ(Only(s.Say("yes")), "Plain yes");  // nothing pending any more
  s.Say("zzz qqq");                              // a generic remark with YES twice
  EXPECT_EQ(Only(s.Say("yes")), "two");          // the later slot wins
  EXPECT_FALSE(s.state.answers_pending);
}

TEST(ChooseReply, RepeatedLines) {
  Session s(MakeBase());
  s.Say("blah blah");
  s.Say("blah blah");
  const auto third = s.Say("blah blah");
  EXPECT_EQ(third[0].step, Step::kRepeat);
  EXPECT_TRUE(std::set<std::string>({"U1a", "U1b", "U1c"}).count(third[0].text)) << third[0].text;
  EXPECT_EQ(Only(s.Say("blah blah")).substr(0, 2), "U2");
  EXPECT_EQ(EndOf(s, "blah blah"), EndCause::kOutOfCallerRepeats);

  Session admitted(MakeBase());
  admitted.state.admitted = true;
  for (int i = 0; i < 4; ++i) admitted.Say("blah blah");
  EXPECT_EQ(Only(admitted.Say("blah blah")), "I've run out of repeat responses!");

  // Only the last 24 lines count.
  Session window(MakeBase());
  window.Say("old line");
  for (int i = 0; i < 24; ++i) window.Say("filler " + testing::Letters(i));
  EXPECT_NE(window.Say("old line")[0].step, Step::kRepeat);  // 25 lines ago: new
  EXPECT_EQ(window.Say("old line")[0].step, Step::kGeneric);  // m = 1: not yet a repeat
}

TEST(ChooseReply, CommonsRowsThenRepeats) {
  Session s(MakeBase({{kCommons, "WHAT,2\nr1,r1,r1\nr2,r2,r2"}}));
  EXPECT_EQ(Only(s.Say("What?")), "r1");
  EXPECT_EQ(Only(s.Say("what")), "r2");
  EXPECT_EQ(Only(s.Say("what")).substr(0, 2), "U2");  // m = 3 counts the match: entry 2
}

TEST(ChooseReply, ByeAndWordCountSections) {
  Session s(MakeBase({{kBye, "\"~See you\""}}));
  const auto bye = s.Say("bye");
  ASSERT_EQ(bye.size(), 2u);  // the BYE entry, then the rest of the cascade
  EXPECT_EQ(bye[0].text, "~See you");
  EXPECT_EQ(bye[0].step, Step::kBye);
  EXPECT_EQ(bye[1].step, Step::kGeneric);
  const auto two = s.Say("bye bye");
  EXPECT_EQ(Only(two), "Two word bye");
  EXPECT_EQ(two[0].step, Step::kWordCount);
  EXPECT_EQ(two[0].line, 6);  // TWOWORD: is on line 5
}

TEST(ChooseReply, LeftPartFillsTheRest) {
  const std::string dat =
      MakeBase({{kLeftPart, "I AM,\"Why are you _?\",X,\"x _\",\"Why are you _?\",X,\"x _\",\"Why are you _?\",X,\"x _\""}});
  Session s(dat);
  EXPECT_EQ(Only(s.Say("I am tired")), "Why are you Tired?");
  EXPECT_EQ(s.state.pending_answers.slots[0].reply, "x Tired");
  EXPECT_EQ(Only(s.Say("I am")), "Why are you Nothing!?");
  EXPECT_EQ(Only(s.Say("I american")), "Why are you Erican?");
  const std::string mashed = Only(s.Say("I am qwertyuiopasdf"));
  ASSERT_EQ(mashed.substr(0, 12), "Why are you ");
  const std::string letters = mashed.substr(12, mashed.size() - 13);
  EXPECT_EQ(mashed.back(), '?');
  EXPECT_GE(letters.size(), 8u);
  EXPECT_LE(letters.size(), 22u);
  for (const char c : letters) EXPECT_TRUE(c >= 'a' && c <= 'y') << mashed;
}

// LEFTPART entries whose three replies are the same.
std::string Echoes(const std::vector<std::pair<std::string, std::string>>& keys) {
  std::string body;
  for (const auto& [key, reply] : keys) {
    body += key;
    for (int i = 0; i < 3; ++i) body += ",\"" + reply + "\",X,\"x _\"";
    body += "\n";
  }
  return body;
}

TEST(ChooseReply, PersonTurnsTheEchoRound) {
  const std::string base = MakeBase({{kLeftPart, Echoes({{"I AM", "Why are you _?"}, {"TELL", "_?"}, {"", "_? I'm sorry."}})}});
  const std::string person =
      "PERSON:\nMY,YOUR\nYOUR,MY\nI,YOU\nME,YOU\nAM,ARE\nYOU,I\nYOURE,I'M\nYOU ARE,I AM\nARE YOU,AM I\n-end-\n";
  const struct {
    std::string typed, reply;
  } cases[] = {
      {"my girlfriend dumped me", "Your girlfriend dumped you? I'm sorry."},
      {"your board and my modem", "My board and your modem? I'm sorry."},  // one pass: a swap
      {"you are the worst sysop ever", "I am the worst sysop ever? I'm sorry."},  // the longer key first
      {"why are you so slow", "Why am I so slow? I'm sorry."},
      {"youre late", "I'm late? I'm sorry."},
      {"I am sick of you", "Why are you Sick of I?"},  // the key's own words are not echoed
      {"tellme about you", "Me about I?"},  // the key ended inside a word: its piece stays
      {"I am", "Why are you Nothing!?"},
  };
  Session turned(base + person);
  ASSERT_TRUE(turned.base->HasPersonSection());
  EXPECT_TRUE(turned.base->problems().empty()) << turned.base->problems().front().message;
  for (const auto& c : cases) {
    EXPECT_EQ(Only(turned.Say(c.typed)), c.reply) << c.typed;
    if (c.typed == cases[0].typed) {
      EXPECT_EQ(turned.state.pending_answers.slots[0].reply, "x Your girlfriend dumped you");
    }
  }
  // Without the section the echo is the caller's words, as before.
  Session plain(base);
  EXPECT_EQ(Only(plain.Say("my girlfriend dumped me")), "My girlfriend dumped me? I'm sorry.");
}

TEST(ChooseReply, FillRestRules) {
  platform::Random random(3);
  EXPECT_EQ(FillRest("no blank", " x", random), "no blank");
  EXPECT_EQ(FillRest("_ and _", " two words", random), "Two words and Two words");
  EXPECT_EQ(FillRest("<_>", "", random), "<Nothing!>");
  const std::string s = ScrambleAsdf("xxasdfyy", 2, random);
  EXPECT_EQ(s.substr(0, 2), "xx");
  EXPECT_EQ(s.substr(s.size() - 2), "yy");
  EXPECT_GE(s.size(), 12u);
}

TEST(ChooseReply, WaitForLengthensTheIdleInterval) {
  Session s(MakeBase());
  s.Say("hold on a sec");
  s.Say("hold on please");
  EXPECT_DOUBLE_EQ(s.state.idle_interval, 392.0);
}

TEST(ChooseReply, SayPassesAndQuestions) {
  Session s(MakeBase({{kSay, "HI,\"say hi\",\"ask hi\"\nTELL ME,\"told\",\"asked\""}}));
  EXPECT_EQ(s.Say("highway")[0].step, Step::kGeneric);  // key shorter than word 1
  EXPECT_EQ(Only(s.Say("ok tell me more")), "told");   // second pass
  EXPECT_EQ(Only(s.Say("so can you tell me?")), "asked");
  EXPECT_EQ(Only(s.Say("hi there?")), "ask hi");
  const auto no_match = s.Say("why is that?");
  EXPECT_EQ(no_match[0].step, Step::kTheAnswers);
  EXPECT_EQ(Only(s.Say("ok")), "Two letters");
  EXPECT_EQ(Only(s.Say("k")), "One letter");
  EXPECT_EQ(Only(s.Say("no")), "Two letters");
}

TEST(ChooseReply, CoSayRows) {
  Session s(MakeBase({{kCoSay, "FILES,3\nf1,f1,f1\nf2,f2,f2\nf3,f3,f3\nGAMES,1\ng1,g1,g1"}}));
  EXPECT_EQ(Only(s.Say("files are good")), "f1");
  EXPECT_EQ(Only(s.Say("more files please")), "f2");
  EXPECT_EQ(Only(s.Say("games")), "g1");
  EXPECT_EQ(Only(s.Say("my files")), "f1");  // another key in between: from row 1
  EXPECT_EQ(Only(s.Say("files again")), "f2");
  EXPECT_EQ(Only(s.Say("files once more")), "f3");
  EXPECT_NE(s.Say("files for ever")[0].step, Step::kCoSay);  // rows used up
  EXPECT_EQ(Only(s.Say("files and games")), "g1");            // the last word is looked at first

  // A row with an empty reply ends the session when a scan reaches it.
  Session bad(MakeBase({{kCoSay, "FILES,1\nf,f,f\nGAMES,1\ng,\"\",g"}}));
  EXPECT_EQ(Only(bad.Say("files")), "f");  // found before the bad entry
  EXPECT_EQ(EndOf(bad, "nothing here"), EndCause::kEmptyCoSayReply);
}

TEST(ChooseReply, OwnQuestionsThenExhausted) {
  Session s(MakeBase({{kQuestions, "1,\"q1?\",YES,\"y1\"\n0,\"q2?\"\n0,\"q3?\""}}), 11);
  s.delivery.repeat_check = false;  // count only the cascade's own questions
  std::set<std::string> asked;
  for (int i = 0; i < 200 && !s.state.questions_exhausted; ++i) {
    for (const auto& r : s.Say("line number " + testing::Letters(i))) {
      if (r.step == Step::kQuestion) {
        EXPECT_EQ(r.text.substr(0, 8), "Anyway, ");
        asked.insert(r.text);
      }
    }
  }
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_TRUE(s.state.questions_exhausted);
  EXPECT_EQ(s.state.computer_repeats, 0);
  s.state.admitted = true;  // running out would end the session
  for (int i = 0; i < 300; ++i) s.Say("after " + testing::Letters(i));
  EXPECT_GT(s.state.computer_repeats, 60);  // about one line in three
  EXPECT_LT(s.state.computer_repeats, 140);
}

TEST(ChooseReply, OwnQuestionRepeatsRunOut) {
  Session s(MakeBase({{kRepeatWordsComp, "a,b,c"}}), 2);
  s.delivery.repeat_check = false;
  s.state.questions_exhausted = true;
  try {
    for (int i = 0; i < 100; ++i) s.Say("zz " + testing::Letters(i));
    ADD_FAILURE() << "never ran out";
  } catch (const SessionEnd& end) {
    EXPECT_EQ(end.cause(), EndCause::kOutOfComputerRepeats);
    EXPECT_EQ(s.state.computer_repeats, 2);
  }
}

TEST(ChooseReply, ComputerRepeatReplacesRepeatedReplies) {
  Session s(MakeBase({{kRepeatWordsComp, "C1a,C1b,C1c\nC2a,C2b,C2c"}}));
  std::vector<std::string> replies;
  for (int i = 0; i < 3; ++i) {
    std::string reply = "Same thing";
    ComputerRepeat(s.ctx, reply);
    replies.push_back(reply);
  }
  EXPECT_EQ(replies[0], "Same thing");
  EXPECT_EQ(replies[1].substr(0, 2), "C1");
  EXPECT_EQ(replies[2].substr(0, 2), "C2");
  EXPECT_EQ(s.state.reply_history.Newest(), replies[2]);
  EXPECT_EQ(s.state.reply_history.Count("Same thing"), 1);
  s.state.admitted = true;
  std::string third = "Same thing";
  ComputerRepeat(s.ctx, third);
  EXPECT_EQ(third, "I've run out of repeat responses!");
  s.state.admitted = false;
  std::string fourth = "Same thing";
  EXPECT_THROW(ComputerRepeat(s.ctx, fourth), SessionEnd);
}

TEST(ChooseReply, LogFileRequest) {
  Session s(MakeBase({{kFiveWord, "OTHER FIVE WORD LINE HERE,x,x,x"}}));
  s.Say("I wanna see the logfile!");
  EXPECT_EQ(s.delivery.log_file_requests, 1);
  EXPECT_TRUE(s.delivery.replies.empty());
}

}  // namespace
}  // namespace gabblebox::engine
