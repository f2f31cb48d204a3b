// speeds.dat, the typing profile made from it, key.lst and NeighbourKey.

#include <gtest/gtest.h>

#include "bundled_data.h"
#include "engine/conversation.h"
#include "engine/neighbour_keys.h"
#include "engine/typing_profile.h"
#include "platform/random.h"

namespace gabblebox::engine {
namespace {

TEST(TypingProfile, StartValuesFromTheSettings) {
  const TypingProfile p = MakeTypingProfile(ParseTypingSettings("60,3,1\r\n0,0.5,50\r\n"));
  EXPECT_DOUBLE_EQ(p.char_base, 0.0625);
  EXPECT_DOUBLE_EQ(p.char_delay, 0.0625);
  EXPECT_DOUBLE_EQ(p.char_jitter, 0.046875);
  EXPECT_DOUBLE_EQ(p.think_base, 2);
  EXPECT_DOUBLE_EQ(p.think_jitter, 1.5);
  EXPECT_DOUBLE_EQ(p.notice_base, 2.0 / 3);
  EXPECT_DOUBLE_EQ(p.notice_jitter, 3);
  EXPECT_DOUBLE_EQ(p.typo_odds, 100000);
  EXPECT_DOUBLE_EQ(p.run_on_odds, 1);
  EXPECT_DOUBLE_EQ(p.keep_odds, 2);
}

TEST(TypingProfile, OddsOfAPercentage) {
  const std::pair<double, double> cases[] = {{0, 100000}, {0.5, 1}, {0.001, 1}, {-3, 1}, {1, 100}, {4, 25}, {100, 1}};
  for (const auto& [percent, odds] : cases) EXPECT_DOUBLE_EQ(Odds(percent), odds) << percent;
}

TEST(TypingProfile, TheConsolesLimitsAndOdds) {
  struct Case {
    double s4, s5, s6;
    double typo, run_on, keep;
  };
  for (const Case& c : {Case{250, 250, 250, 1, 100.0 / 99, 1}, Case{0, 0, 0, 100000, 100000, 100000},
                        Case{0.5, 4, -2, 200, 25, -50}}) {
    TypingSettings s;
    s.s = {60, 3, 1, c.s4, c.s5, c.s6};
    const TypingProfile p = MakeConsoleTypingProfile(s);
    EXPECT_DOUBLE_EQ(p.typo_odds, c.typo) << c.s4;
    EXPECT_DOUBLE_EQ(p.run_on_odds, c.run_on) << c.s5;
    EXPECT_DOUBLE_EQ(p.keep_odds, c.keep) << c.s6;
    EXPECT_DOUBLE_EQ(p.char_base, MakeTypingProfile(s).char_base);
  }
}

TEST(TypingProfile, AdmissionChangesAndKeeps) {
  TypingProfile p = MakeTypingProfile(ParseTypingSettings("60,3,1,5,20,10"));
  p.char_delay = 0.3;
  StartAdmission(p);
  EXPECT_DOUBLE_EQ(p.think_jitter, 5);
  EXPECT_DOUBLE_EQ(p.think_base, 2.0 / 3);
  EXPECT_DOUBLE_EQ(p.char_delay, 0.1);
  EXPECT_DOUBLE_EQ(p.char_jitter, 1);
  EXPECT_DOUBLE_EQ(p.notice_base, 1);
  EXPECT_DOUBLE_EQ(p.typo_odds, 0);
  EndAdmission(p);
  EXPECT_DOUBLE_EQ(p.char_delay, 1);
  EXPECT_DOUBLE_EQ(p.char_jitter, 1);
  EXPECT_DOUBLE_EQ(p.think_jitter, 1);
  EXPECT_DOUBLE_EQ(p.think_base, 0.01);
  // never changed
  EXPECT_DOUBLE_EQ(p.char_base, 0.0625);
  EXPECT_DOUBLE_EQ(p.notice_jitter, 3);
  EXPECT_DOUBLE_EQ(p.run_on_odds, 5);
  EXPECT_DOUBLE_EQ(p.keep_odds, 10);
}

TEST(TypingSettings, BadFilesAreFailures) {
  EXPECT_NO_THROW(ParseTypingSettings("28\n3\n0.3\n3\n20\n10\n\nNotes after the six numbers, are not read.\n"));
  const char* bad[] = {"", "60,3,1,0,0", "60,3,fast,0,0,0", "0,3,1,0,0,0", "-5,3,1,0,0,0"};
  for (const char* bytes : bad) EXPECT_THROW(ParseTypingSettings(bytes), TypingFileError) << bytes;
  EXPECT_THROW(ReadTypingSettings("/nonexistent"), TypingFileError);
  EXPECT_THROW(ReadNeighbourKeys("/nonexistent"), TypingFileError);
  // A garbage file's text in a message cannot drive the sysop's terminal.
  for (auto parse : {+[] { ParseTypingSettings("\x1b[2J\x9b,3,1,0,0,0"); },
                     +[] { ParseNeighbourKeys("\x1b]0;x\x07,a\n"); }}) {
    try {
      parse();
      ADD_FAILURE() << "no failure";
    } catch (const TypingFileError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.find('\x1b'), std::string::npos) << what;
      EXPECT_NE(what.find("\\x1B"), std::string::npos) << what;
    }
  }
}

TEST(NeighbourKeys, TableAndLookups) {
  const NeighbourKeys keys = ParseNeighbourKeys("a,s,s,s,s,s\r\nA,x,x,x,x,x\r\nb,vv,vv,vv,vv,vv\r\n\",\",m,m,m,m,m\r\nc,\"\",\"\",\"\",\"\",\"\"\r\n");
  ASSERT_EQ(keys.entries.size(), 5u);
  platform::Random random(1);
  const std::pair<const char*, const char*> cases[] = {
      {"bA", "bAs"},   // the first entry whose key matches in capitals
      {"ab", "abv"},   // a longer neighbour: its last character
      {"x,", "x,m"},
      {"hello", "helloo"},  // not in the table: a doubled key
      {"c", "cc"},     // an empty neighbour: a doubled key
  };
  for (const auto& [text, expected] : cases) {
    std::string t = text;
    NeighbourKey(keys, t, random);
    EXPECT_EQ(t, expected);
  }
  EXPECT_THROW(ParseNeighbourKeys("a,s,s,s,s"), TypingFileError);
  EXPECT_THROW(ParseNeighbourKeys("\r\n"), TypingFileError);
}

TEST(NeighbourKeys, BundledFilesLoad) {
  const ConversationSetup setup = LoadTypingFiles(gabblebox::testing::BundledPath());
  EXPECT_GT(setup.keys.entries.size(), 26u);
  for (const NeighbourEntry& e : setup.keys.entries) {
    EXPECT_EQ(e.key.size(), 1u) << e.key;
    for (const std::string& n : e.neighbours) EXPECT_EQ(n.size(), 1u) << e.key;
  }
  EXPECT_GT(setup.profile.char_base, 0);
}

}  // namespace
}  // namespace gabblebox::engine
