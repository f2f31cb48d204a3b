// The item reader, talk.loc and loading talk.dat, with bad input.

#include <gtest/gtest.h>

#include <random>

#include "engine/item_reader.h"
#include "engine/response_base.h"
#include "engine/response_base_error.h"
#include "engine/section_index.h"
#include "platform/files.h"
#include "test_base.h"

namespace gabblebox::engine {
namespace {

using testing::MakeBase;
using testing::ParseBase;
using testing::TempDir;

std::vector<std::string> Items(std::string_view bytes) {
  std::vector<std::string> out;
  ItemReader reader(bytes);
  Item item;
  while (reader.Next(item)) out.emplace_back(item.text);
  return out;
}

TEST(ItemReader, ItemSyntax) {
  struct Case {
    std::string bytes;
    std::vector<std::string> items;
  } cases[] = {
      {"a,b\r\nc\r\n", {"a", "b", "c"}},
      {"a,b\nc\n", {"a", "b", "c"}},            // LF only reads the same
      {"a\r\n\r\n\r\n  b", {"a", "b"}},          // empty lines give no item
      {"\"x, y\",z", {"x, y", "z"}},             // quotes keep commas
      {"\"  lead\",\"\"", {"  lead", ""}},       // leading blanks, empty item
      {"  key  ,reply ", {"key", "reply"}},      // blanks around an item dropped
      {"a,,b", {"a", "", "b"}},                  // an empty item between commas
      {"\"q\" junk,next", {"q", "next"}},        // after a closing quote, up to the comma
      {"\"unterminated, to the end", {"unterminated, to the end"}},
      {"\x82\xff\x01,x", {"\x82\xff\x01", "x"}},  // bytes kept
      {"", {}},
      {"\r\n  \r\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Items(c.bytes), c.items) << c.bytes;
}

TEST(ItemReader, LinesAndPositions) {
  const std::string bytes = "ONEWORD:\r\nA,B\n\"two\nlines\",C\rD";
  ItemReader reader(bytes);
  Item item;
  std::vector<std::pair<std::string, int>> seen;
  while (reader.Next(item)) seen.emplace_back(std::string(item.text), item.line);
  const std::vector<std::pair<std::string, int>> want = {
      {"ONEWORD:", 1}, {"A", 2}, {"B", 2}, {"two\nlines", 3}, {"C", 4}, {"D", 5}};
  EXPECT_EQ(seen, want);
  ItemReader first(bytes);
  ASSERT_TRUE(first.Next(item));
  EXPECT_EQ(item.next, 10u);  // after the CR LF that ends the label
  EXPECT_EQ(LineAt(bytes, item.next), 2);
}

TEST(ItemReader, Numbers) {
  EXPECT_EQ(ItemNumber("3"), 3);
  EXPECT_EQ(ItemNumber(" 12abc"), 12);
  EXPECT_EQ(ItemNumber("abc"), 0);
  EXPECT_EQ(ItemNumber("-2"), -2);
  EXPECT_EQ(ItemNumber("99999999999999999999999"), 1000000000);
  EXPECT_TRUE(IsWholeNumber(" 7 "));
  EXPECT_FALSE(IsWholeNumber("7x"));
  EXPECT_FALSE(IsWholeNumber(""));
}

TEST(SectionIndex, WrittenExactlyAndReused) {
  TempDir dir;
  const std::string dat = MakeBase();
  dir.Write("talk.dat", dat);
  const SectionIndex index = LoadSectionIndex(dir.path(), dat);
  const std::string loc = dir.Read("talk.loc");
  // 27 numbers, each " N \r\n"; the first section starts after "ONEWORD:\r\n".
  EXPECT_EQ(loc.substr(0, 7), " 11 \r\n ");
  EXPECT_EQ(loc.substr(loc.size() - (std::to_string(dat.size()).size() + 4)), " " + std::to_string(dat.size()) + " \r\n");
  EXPECT_EQ(std::count(loc.begin(), loc.end(), '\n'), 27);
  EXPECT_EQ(index.start[kOneWord], 10u);
  EXPECT_EQ(index.size, dat.size());

  // Same size: the index is kept even though the contents changed.
  std::string edited = dat;
  edited.replace(edited.find("HELLO"), 5, "HOWDY");
  std::string shifted = loc;
  shifted.replace(1, 2, "12");  // a wrong start, but the size stamp matches
  dir.Write("talk.loc", shifted);
  EXPECT_EQ(LoadSectionIndex(dir.path(), edited).start[kOneWord], 11u);
  EXPECT_EQ(dir.Read("talk.loc"), shifted);

  // Another size: rebuilt.
  const std::string longer = "comment\r\n" + dat;
  EXPECT_EQ(LoadSectionIndex(dir.path(), longer).start[kOneWord], 19u);
  EXPECT_NE(dir.Read("talk.loc"), shifted);
}

TEST(SectionIndex, BadIndexFilesAreRebuilt) {
  const std::string dat = MakeBase();
  const std::string good = FormatSectionIndex(ScanLabels(dat), dat.size());
  const std::string bad[] = {
      "",
      "garbage\r\n",
      good.substr(0, good.size() / 2),                    // ends early
      std::string(" 99999999999999999999999999 \r\n") + good,  // huge number
      " -5 \r\n" + good.substr(good.find('\n') + 1),      // not a whole number
      std::string(100000, '7'),
      std::string("\0\xff\x01", 3),
  };
  for (const std::string& loc : bad) {
    TempDir dir;
    dir.Write("talk.loc", loc);
    EXPECT_EQ(LoadSectionIndex(dir.path(), dat).start[kOneWord], 10u);
    EXPECT_EQ(dir.Read("talk.loc"), good);
  }
  // A position past the end of talk.dat with the right size stamp.
  TempDir dir;
  std::string past = good;
  past.replace(1, 2, "999999");
  dir.Write("talk.loc", past);
  EXPECT_EQ(LoadSectionIndex(dir.path(), dat).start[kOneWord], 10u);
  // No talk.loc at all (a fresh install): built.
  TempDir fresh;
  LoadSectionIndex(fresh.path(), dat);
  EXPECT_EQ(fresh.Read("talk.loc"), good);
}

TEST(SectionIndex, LabelsEachExactlyOnce) {
  std::string lower = MakeBase();
  lower.replace(lower.find("COSAY:"), 6, "cosay:");
  EXPECT_TRUE(CheckLabels(ScanLabels(lower)).empty());  // any letter case

  struct Case {
    std::string dat;
    std::string message;
  } cases[] = {
      {[] { std::string d = MakeBase(); d.replace(d.find("COSAY:"), 6, "COSAY :"); return d; }(),
       "missing label \"COSAY:\""},
      {MakeBase() + "SAY:\r\n-end-\r\n", "label \"SAY:\" repeated (first at line"},
      {[] {
         std::string d = MakeBase();
         d.replace(d.find("ONEWORD:"), 8, "TWOWORD:");
         return d;
       }(),
       "label \"TWOWORD:\" repeated"},
      {"", "missing label \"ONEWORD:\""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    try {
      LoadSectionIndex(dir.path(), c.dat);
      ADD_FAILURE() << "loaded: " << c.message;
    } catch (const ResponseBaseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // No index is written that a later start would take as good.
    EXPECT_FALSE(platform::PathExists(dir.path() + "/talk.loc"));
  }
  // Out of order: each label once, but two swapped.
  std::string swapped = MakeBase({{kBye, "\"b\""}, {kWordBusy, "\"w\""}});
  swapped.replace(swapped.find("BYE:"), 4, "XXXX");
  swapped.replace(swapped.find("WORDBUSY:"), 9, "BYE:");
  swapped.replace(swapped.find("XXXX"), 4, "WORDBUSY:");
  const auto problems = CheckLabels(ScanLabels(swapped));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message.find("\"BYE:\" out of order"), std::string::npos);
}

TEST(ResponseBase, CountsAndQuestions) {
  const auto base = ParseBase(MakeBase({
      {kBye, "A\nB,C"},                                  // commas and lines alike
      {kGenericWords, "g,1,r,2,s\ntrailing,partial"},    // partial entry not counted
      {kOpener, ""},                                     // "-end-" right after the label
      {kQuestions, "2,\"Q1?\",A,\"a\",B,\"b\"\n0,\"Q2?\"\n3,\"Q3?\",X,x,Y,y,Z,z"},
  }));
  EXPECT_EQ(base->CountEntries(kBye, 1), 3);
  EXPECT_EQ(base->EntryCount(kGenericWords), 1);
  EXPECT_EQ(base->EntryCount(kOpener), 0);
  EXPECT_EQ(base->question_count(), 3);
  EXPECT_EQ(base->most_answers(), 3);
  EXPECT_TRUE(base->Questions()[1].answers.empty());
  EngineState state(*base);
  EXPECT_EQ(state.pending_answers.slots.size(), 3u);
  EXPECT_EQ(state.question_asked.size(), 3u);
}

TEST(ResponseBase, ProblemsAtLoad) {
  struct Case {
    std::map<int, std::string> sections;
    std::string message;
    bool fatal;
  } cases[] = {
      {{{kCommons, "WHAT,11\n" + std::string(33 * 2, ',')}}, "COMMONS: row count 11 is out of range (1 to 10)", true},
      {{{kCommons, "WHAT,0"}}, "row count 0 is out of range", true},
      {{{kCoSay, "FILES,21"}}, "COSAY: row count 21 is out of range (1 to 20)", true},
      {{{kBye, ""}}, "section \"BYE:\" has no entries", true},
      {{{kSay, "KEY,\"" + std::string(256, 'x') + "\",q"}}, "item of 256 characters is longer than 255", true},
      {{{kCoSay, "FILES,1\n\"a\",\"\",\"c\""}}, "COSAY: row 1 of \"FILES\" has an empty reply", false},
      {{{kOneWord, "A,B,C"}}, "section \"ONEWORD:\" ends with a partial entry (3 of 4 items)", false},
      {{{kQuestions, "x,\"Q?\""}}, "count \"x\" is not a number", false},
      {{{kQuestions, "1000000000,\"Q?\",A,a"}}, "section \"QUESTIONS:\" ends with a partial entry", false},
  };
  for (const Case& c : cases) {
    const auto base = ParseBase(MakeBase(c.sections));
    ASSERT_FALSE(base->problems().empty()) << c.message;
    const Problem& p = base->problems().front();
    EXPECT_NE(p.message.find(c.message), std::string::npos) << p.message;
    EXPECT_EQ(p.fatal, c.fatal) << c.message;
  }
  // A section without "-end-": the last one, at the end of the file.
  std::string dat = MakeBase();
  dat.erase(dat.rfind("-end-"));
  const auto base = ParseBase(dat);
  ASSERT_NE(base->FirstFatalProblem(), nullptr);
  EXPECT_EQ(base->FirstFatalProblem()->message, "section \"WORDEQUALS:\" has no \"-end-\"");
  // One in the middle, which would run on into the next section.
  std::string middle = MakeBase({{kSay, "HI,\"a\",\"b\""}});
  middle.erase(middle.find("-end-", middle.find("SAY:")), 5);
  const auto merged = ParseBase(middle);
  ASSERT_NE(merged->FirstFatalProblem(), nullptr);
  EXPECT_EQ(merged->FirstFatalProblem()->message, "section \"SAY:\" has no \"-end-\" before \"COSAY:\"");
  EXPECT_EQ(merged->FirstFatalProblem()->line, LineAt(middle, middle.find("SAY:")));
}

TEST(ResponseBase, PersonSectionAfterWordEqualsLeavesTheIndexAlone) {
  TempDir dir;
  const std::string old_base = MakeBase();
  dir.Write("talk.dat", old_base);
  EXPECT_FALSE(ResponseBase::Open(dir.path())->HasPersonSection());
  const std::string old_loc = dir.Read("talk.loc");

  // Added at the end, after notes: the index is rebuilt for the new size
  // only, still 27 numbers, with the same 26 section starts.
  dir.Write("talk.dat", old_base + "Notes between sections are ignored.\r\nperson:\r\nMY,YOUR\r\nI,YOU\r\n-end-\r\n");
  const auto base = ResponseBase::Open(dir.path());
  ASSERT_TRUE(base->HasPersonSection());
  EXPECT_EQ(base->PersonEntries(), 2);
  EXPECT_EQ(base->PersonReplacement("MY"), "YOUR");
  EXPECT_EQ(base->PersonReplacement("YOUR"), std::nullopt);
  const std::string loc = dir.Read("talk.loc");
  EXPECT_EQ(std::count(loc.begin(), loc.end(), '\n'), 27);
  EXPECT_EQ(loc.substr(0, loc.rfind(" ", loc.size() - 4)), old_loc.substr(0, old_loc.rfind(" ", old_loc.size() - 4)));
}

TEST(ResponseBase, PersonSectionProblems) {
  const std::string base = MakeBase({}, "\n");
  auto with_person = [&](const std::string& body) { return base + "PERSON:\n" + body + "\n-end-\n"; };
  std::string before = base;
  before.insert(before.find("WORDEQUALS:"), "PERSON:\nMY,YOUR\n-end-\n");
  std::string inside = base;
  inside.insert(inside.find("-end-", inside.find("WORDEQUALS:")), "YA,YES\nPERSON:\nMY,YOUR\n");
  const struct {
    std::string dat, message;
    bool fatal;
  } cases[] = {
      {base + "PERSON:\nMY,YOUR\n", "section \"PERSON:\" has no \"-end-\"", true},
      {inside, "section \"WORDEQUALS:\" has no \"-end-\" before \"PERSON:\"", true},
      {before, "label \"PERSON:\" is read only after \"WORDEQUALS:\"'s \"-end-\"; this one is not read", false},
      {with_person("my,YOUR"), "PERSON: \"my\" never matches: write the words in capitals A to Z, one blank apart", false},
      {with_person("YOU  ARE,I AM"), "PERSON: \"YOU  ARE\" never matches", false},
      {with_person("MY,YOUR\nMY,THY"), "PERSON: \"MY\" repeated (first at line ", false},
      {with_person("MY,YOUR\nI"), "section \"PERSON:\" ends with a partial entry (1 of 2 items)", false},
      {with_person("MY,YOUR") + "PERSON:\nI,YOU\n-end-\n", "label \"PERSON:\" repeated (first at line ", false},
      {with_person("MY,\"Hi {Caller}\""), "\"{Caller}\" is no reply code", false},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseBase(c.dat);
    ASSERT_EQ(parsed->problems().size(), 1u) << c.message;
    const Problem& p = parsed->problems().front();
    EXPECT_NE(p.message.find(c.message), std::string::npos) << p.message;
    EXPECT_EQ(p.fatal, c.fatal) << c.message;
  }
}

TEST(ResponseBase, OpenFailsClearly) {
  TempDir dir;
  EXPECT_THROW(ResponseBase::Open(dir.path()), ResponseBaseError);  // no talk.dat
  dir.Write("talk.dat", MakeBase({{kCoSay, "FILES,25"}}));
  try {
    ResponseBase::Open(dir.path());
    FAIL();
  } catch (const ResponseBaseError& e) {
    EXPECT_NE(std::string(e.what()).find("/talk.dat:"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("COSAY: row count 25"), std::string::npos) << e.what();
  }
  dir.Write("talk.dat", MakeBase({}, "\n"));  // LF only
  EXPECT_EQ(ResponseBase::Open(dir.path())->EntryCount(kRepeatWordsUser), 2);
}

// Truncated, binary and hostile files: a clear failure or a sane base,
// never a crash or a read out of range (the sanitizers watch).
TEST(ResponseBase, HostileBytes) {
  const std::string good = MakeBase();
  std::mt19937 gen(7);
  std::vector<std::string> inputs;
  for (std::size_t cut = 0; cut < good.size(); cut += 37) inputs.push_back(good.substr(0, cut));
  for (int i = 0; i < 50; ++i) {
    std::string noise(1 + gen() % 4000, '\0');
    for (char& c : noise) c = static_cast<char>(gen());
    inputs.push_back(noise);
    std::string mutated = good;
    for (int k = 0; k < 20; ++k) mutated[gen() % mutated.size()] = "\",\r\n\"-:0"[gen() % 9];
    inputs.push_back(mutated);
  }
  inputs.push_back(MakeBase({{kQuestions, "\"" + std::string(100000, 'q')}}));
  for (const std::string& dat : inputs) {
    TempDir dir;
    dir.Write("talk.dat", dat);
    try {
      const auto base = ResponseBase::Open(dir.path());
      testing::Session session(dat);
      session.Say("hello there how are you");
    } catch (const platform::Failure&) {
    } catch (const SessionEnd&) {
    }
  }
}

}  // namespace
}  // namespace gabblebox::engine
