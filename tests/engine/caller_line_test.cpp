// Splitting and normalising a caller's line.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/caller_line.h"
#include "engine/opening_line.h"
#include "platform/files.h"
#include "test_base.h"

namespace gabblebox::engine {
namespace {

TEST(NormaliseLine, Table) {
  const auto base = testing::ParseBase(testing::MakeBase({
      {kWordEquals, "YEP,YES\nNOPE,NO\nNO,NAY"},
      {kContractions, "I,AM,IM\nIM,TIRED,SLEEPY"},
  }));
  struct Case {
    const char* typed;
    const char* normalised;
    int count;
  } cases[] = {
      {"I don't know.", "DUNNO", 1},
      {"Well, I don't know", "DUNNO", 1},
      {"I dunno", "DUNNO", 1},
      {"I don't know what to do", "DUNNO WHAT TO DO", 4},
      {"So well hi", "WELL HI", 2},
      {"It", "IT", 1},
      {"its raining", "RAINING", 1},
      {"R2-D2 is here", "RD IS HERE", 3},
      {"hi,there", "HITHERE", 1},
      {"   leading   blanks  ", "LEADING BLANKS", 2},
      {"Qwertyuiopasdf", "ASDF", 1},
      {"Nooooooooooo!", "NOOOOOOOOOOO", 1},
      {"Hahahahahahahaha", "HAHAHAHAHAHAHAHA", 1},
      {"abcdefghij", "ABCDEFGHIJ", 1},  // ten letters: never changed
      {"yep yep", "YES YES", 2},
      {"nope", "NAY", 1},              // a later entry sees an earlier one
      {"I am fine", "IM FINE", 2},
      {"I am tired", "SLEEPY", 1},     // the second contraction sees the first
      {"caf\x82 ol\xe9", "CAF OL", 2},  // bytes above 127 are not letters
  };
  for (const Case& c : cases) {
    const CallerLine line = NormaliseLine(c.typed, *base);
    EXPECT_EQ(line.normalised, c.normalised) << c.typed;
    EXPECT_EQ(line.word_count, c.count) << c.typed;
  }
}

// The non-comment lines of a fixture under tests/engine/fixtures/mashing.
std::vector<std::string> MashingFixture(const std::string& name) {
  const auto text =
      platform::ReadWholeFile(std::string(GABBLEBOX_SOURCE_DIR) + "/tests/engine/fixtures/mashing/" + name);
  EXPECT_TRUE(text.has_value()) << name;
  std::vector<std::string> lines;
  std::istringstream in(text.value_or(""));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

// Real words of 11 letters and more used to become random letters in an
// echo: only a word that looks like mashing becomes ASDF.
TEST(NormaliseLine, LongRealWordsStayAndKeyboardMashingBecomesAsdf) {
  const auto base = testing::ParseBase(testing::MakeBase());
  const std::vector<std::string> words = MashingFixture("words.txt");
  const std::vector<std::string> mashings = MashingFixture("mashings.txt");
  ASSERT_GE(words.size(), 200u);
  ASSERT_GE(mashings.size(), 50u);
  for (const std::string& word : words) {
    EXPECT_EQ(NormaliseLine(word, *base).normalised, UpperAscii(word)) << word << " was taken for mashing";
  }
  for (const std::string& mashing : mashings) {
    EXPECT_EQ(NormaliseLine(mashing, *base).normalised, "ASDF") << mashing << " was taken for a word";
  }
}

TEST(NormaliseLine, SplitRules) {
  const CallerLine none = SplitLine("!!! ???");
  EXPECT_FALSE(none.HasWords());
  EXPECT_TRUE(none.is_question);
  EXPECT_EQ(none.word_count, 1);
  EXPECT_FALSE(SplitLine("why? ").is_question);  // blanks after the "?"
  EXPECT_EQ(SplitLine("hello").upper_text, "HELLO");

  std::string many;
  for (int i = 0; i < 25; ++i) many += "w" + std::string(1, static_cast<char>('a' + i)) + " ";
  const CallerLine twenty = SplitLine(many);
  EXPECT_EQ(twenty.word_count, 20);
  EXPECT_EQ(twenty.Word(20), "WT");
  EXPECT_EQ(twenty.Word(21), "");

  Words words;
  words[0] = "A";
  words[2] = "C";
  EXPECT_EQ(JoinWords(words, 3), "A  C");  // an empty slot keeps its blank
}

TEST(NormaliseLine, AnyBytesAndLongLines) {
  const auto base = testing::ParseBase(testing::MakeBase());
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const CallerLine line = NormaliseLine(all + all, *base);
  // Each copy gives 52 letters; the blank of the second copy breaks them.
  // The alphabet twice has vowels, and no keys or row of a mashing.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  EXPECT_EQ(line.word_count, 2);
  EXPECT_EQ(line.normalised, alphabet + alphabet + " " + alphabet + alphabet);

  const CallerLine laugh = NormaliseLine(std::string(5000, 'h') + " " + std::string(5000, 'x') + "y", *base);
  EXPECT_EQ(laugh.normalised, std::string(5000, 'H') + " " + std::string(5000, 'X') + "Y");
  const CallerLine mash = NormaliseLine(std::string(3000, 'q') + "wz", *base);
  EXPECT_EQ(mash.normalised, "ASDF");
}

}  // namespace
}  // namespace gabblebox::engine
