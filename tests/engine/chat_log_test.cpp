// The chat log's header, its size limit and the setting's numeric value.

#include "engine/chat_log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/files.h"

#include "temp_dir.h"

namespace gabblebox::engine {
namespace {

const std::string kHeader = std::string(34, ' ') + "Gabblebox Chatlog\r\n" + std::string(34, ' ') +
                            "By Pemberwick\r\n \r\n";

TEST(ChatLog, HeaderOnlyOnANewOrEmptyLog) {
  gabblebox::testing::TempDir dir;
  const std::string path = dir.path() + "/chatlog.txt";
  { ChatLog log(path, 5000); log.Append({"", "one", ""}); }
  { ChatLog log(path, 5000); log.Append("two"); }
  EXPECT_EQ(dir.Read("chatlog.txt"), kHeader + "\r\none\r\n\r\ntwo\r\n");
  dir.Write("chatlog.txt", "");
  { ChatLog log(path, 5000); }
  EXPECT_EQ(dir.Read("chatlog.txt"), kHeader);
}

TEST(ChatLog, ALogThatHasReachedItsLimitIsBegunAfresh) {
  struct Case {
    std::size_t size;
    double limit;
    bool afresh;
  };
  for (const Case& c : {Case{5000, 5000, true}, Case{4999, 5000, false}, Case{10, 0, true}, Case{1, -5, true}}) {
    SCOPED_TRACE(c.size);
    gabblebox::testing::TempDir dir;
    dir.Write("chatlog.txt", std::string(c.size, 'x'));
    ChatLog log(dir.path() + "/chatlog.txt", c.limit);
    EXPECT_EQ(dir.Read("chatlog.txt"), c.afresh ? kHeader : std::string(c.size, 'x'));
    // The full log is kept as chatlog.old before it is begun afresh.
    EXPECT_EQ(platform::PathExists(dir.path() + "/chatlog.old"), c.afresh);
    if (c.afresh) {
      EXPECT_EQ(dir.Read("chatlog.old"), std::string(c.size, 'x'));
    }
  }
}

TEST(ChatLog, OneOlderGenerationIsKeptAndAFailedCopyLosesNothing) {
  gabblebox::testing::TempDir dir;
  const std::string path = dir.path() + "/chatlog.txt";
  dir.Write("chatlog.txt", "first generation\r\n");
  { ChatLog log(path, 10); log.Append("second generation"); }
  { ChatLog log(path, 10); }
  EXPECT_EQ(dir.Read("chatlog.old"), kHeader + "second generation\r\n");
  EXPECT_EQ(dir.Read("chatlog.txt"), kHeader);

  // chatlog.old cannot be replaced (a directory stands there): the log is
  // appended to past its limit rather than emptied.
  gabblebox::testing::TempDir other;
  ::mkdir((other.path() + "/chatlog.old").c_str(), 0755);
  other.Write("chatlog.txt", "history\r\n");
  { ChatLog log(other.path() + "/chatlog.txt", 1); log.Append("more"); }
  EXPECT_EQ(other.Read("chatlog.txt"), "history\r\nmore\r\n");
  EXPECT_EQ(OldLogPath("/a.b/chatlog.txt"), "/a.b/chatlog.old");
  EXPECT_EQ(OldLogPath("/a.b/chatlog"), "/a.b/chatlog.old");
}

TEST(ChatLog, SettingsTextsAsNumbers) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"5000", 5000}, Case{"  12.5kb", 12.5}, Case{"", 0}, Case{"lots", 0}, Case{"-3", -3},
                        Case{"1e3", 1000}, Case{"2e", 2}, Case{"inf", 0}, Case{"0x10", 0}, Case{".5", 0.5}}) {
    EXPECT_EQ(NumericValue(c.text), c.value) << c.text;
  }
}

TEST(ChatLog, TimesAndTheSessionStartLine) {
  const platform::WallTime t{2026, 3, 7, 9, 5, 4, 50};
  EXPECT_EQ(LogTime(t), "09:05:04");
  EXPECT_EQ(SessionStartLine(t), " ***** NEW USER ENTERED ON 03-07-2026 AT 09:05:04 GABBLEBOX *****");
}

}  // namespace
}  // namespace gabblebox::engine
