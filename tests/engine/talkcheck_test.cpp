// talkcheck as a sysop runs it: the built binary on a copy of a fixture.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <cctype>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "bundled_data.h"
#include "test_base.h"

namespace gabblebox::engine {
namespace {

struct ToolRun {
  std::string out;
  int status = -1;
};

// Runs talkcheck with `args` (in `cwd` when given), feeding `input` on
// standard input.
ToolRun Talkcheck(const std::string& args, const std::string& input = "", const std::string& cwd = "") {
  testing::TempDir scratch;
  scratch.Write("input", input);
  const std::string command = (cwd.empty() ? "" : "cd " + cwd + " && ") + std::string(GABBLEBOX_BINARY_DIR) +
                              "/src/tools/talkcheck " + args + " <" + scratch.path() + "/input 2>&1";
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A copy of a fixture directory, so talk.loc is written outside the sources.
struct Fixture : testing::TempDir {
  explicit Fixture(const std::string& name) {
    std::filesystem::copy(std::string(GABBLEBOX_SOURCE_DIR) + "/tests/engine/fixtures/" + name, path());
  }
};

TEST(Talkcheck, CheckReportsEveryProblem) {
  Fixture good("basic");
  const ToolRun ok = Talkcheck("--dir " + good.path());
  EXPECT_EQ(ok.out, "OK: 26 sections, 14 entries\n");
  EXPECT_EQ(ok.status, 0);
  EXPECT_TRUE(std::filesystem::exists(good.path() + "/talk.loc"));  // refreshed as the door does

  Fixture bad("broken");
  const ToolRun failed = Talkcheck("check --dir " + bad.path());
  EXPECT_EQ(failed.out,
            "talk.dat:2: section \"ONEWORD:\" ends with a partial entry (3 of 4 items)\n"
            "talk.dat:24: COMMONS: row count 12 is out of range (1 to 10)\n"
            "talk.dat:31: section \"BYE:\" has no entries\n"
            "talk.dat:56: \"COSAY :\" is not a label, so \"COSAY:\" is missing (a blank in it?)\n"
            "FAILED: 4 problems, 25 sections, 12 entries\n");
  EXPECT_EQ(failed.status, 1);

  testing::TempDir empty;
  EXPECT_EQ(Talkcheck("--dir " + empty.path()).status, 1);
  EXPECT_EQ(Talkcheck("--dir " + empty.path() + " frobnicate").status, 2);
}

// The mistakes a sysop makes by hand, each reported on the line where it
// stands (not where the section ends) with what to look for.
TEST(Talkcheck, CheckNamesTheLineOfEachMistake) {
  const std::string fine = "HELLO,\"Hello\",YES,\"Good\"\nHI,\"Hi\",YES,\"Good\"\nHEY,\"Hey\",NO,\"Oh\"\n";
  const struct {
    const char* what;
    std::map<int, std::string> sections;
    std::string at;  // the text of the line the message names
    std::string message;
    int status;
    std::pair<std::string, std::string> relabel = {};
  } cases[] = {
      {"a dropped item mid-section", {{kOneWord, fine + "HOWDY,\"Howdy\",NO\nYO,\"Yo\",NO,\"Oh\"\nSUP,\"Sup\",NO,\"Oh\""}},
       "HOWDY,", "3 items on this line, an entry of \"ONEWORD:\" has 4: an item left out, or a comma or a quote missing?", 1},
      {"a comma in an unquoted reply", {{kBye, "\"~Bye\"\n~Bye now, call again\n\"~Later\""}},
       "~Bye now", "2 items on this line, an entry of \"BYE:\" has 1: a comma in a reply that is not quoted?", 1},
      {"a closing quote missing", {{kOneWord, fine + "HOWDY,\"Howdy,NO,Oh\nYO,\"Yo\",NO,\"Oh\""}},
       "HOWDY,", "the quoted item runs on to line ", 1},
      {"an opening quote missing", {{kOneWord, fine + "HOWDY,Howdy there\",NO,\"Oh\""}},
       "HOWDY,", "a double quote inside \"Howdy there\"\", which is not quoted: is the quote before it missing?", 1},
      {"a misspelled label", {}, "TWOWROD:", "\"TWOWROD:\" is not a label, so \"TWOWORD:\" is missing (misspelled?)", 1,
       {"TWOWORD:", "TWOWROD:"}},
      {"a blank before a label's colon", {}, "COSAY :", "\"COSAY :\" is not a label, so \"COSAY:\" is missing (a blank in it?)",
       1, {"COSAY:", "COSAY :"}},
      {"a key in small letters", {{kOneWord, fine + "howdy,\"Howdy\",NO,\"Oh\""}},
       "howdy,", "key \"howdy\" has small letters, so it never matches: callers' words are compared in capitals", 1},
      {"an answer keyword in small letters", {{kLeftPart, "I AM,\"_?\",yes,\"x\",\"_?\",X,\"x\",\"_?\",X,\"x\""}},
       "I AM,", "key \"yes\" has small letters", 1},
      {"a row of COMMONS short of a reply",
       {{kCommons, "WHAT,2\n\"a\",\"b\",\"c\"\n\"d\",\"e\"\nHOW,1\n\"f\",\"g\",\"h\""}},
       "\"d\",\"e\"", "2 items on this line, a row of \"COMMONS:\" has three replies", 1},
      {"a COMMONS entry with a row fewer than its count",
       {{kCommons, "WHAT,3\n\"a\",\"b\",\"c\"\n\"d\",\"e\",\"f\"\nHOW,1\n\"f\",\"g\",\"h\""}},
       "WHAT,3", "the entry of \"COMMONS:\" has 2 rows, its count says 3", 1},
      {"a question short of an answer",
       {{kQuestions, "1,\"like it?\",YES,\"Good\"\n2,\"tea?\",YES,\"Good\",NO\n1,\"more?\",NO,\"Oh\""}},
       "2,\"tea?\"", "5 items on this line, a question with the count \"2\" has 6", 1},
      {"a bar in a reply", {{kOneWord, fine + "PASSWORD,\"It is |, shh\",OK,\"Good\""}},
       "PASSWORD,", "warning: a \"|\" in \"It is |, shh\" is typed to the caller as the emergency page password", 0},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    std::string dat = testing::MakeBase(c.sections, "\n");
    if (!c.relabel.first.empty()) dat.replace(dat.find(c.relabel.first), c.relabel.first.size(), c.relabel.second);
    dir.Write("talk.dat", dat);
    const auto at = dat.find(c.at);
    ASSERT_NE(at, std::string::npos) << c.what;
    const int line = 1 + static_cast<int>(std::count(dat.begin(), dat.begin() + static_cast<long>(at), '\n'));
    const ToolRun run = Talkcheck("--dir " + dir.path());
    EXPECT_NE(run.out.find("talk.dat:" + std::to_string(line) + ": " + c.message), std::string::npos)
        << c.what << "\n" << run.out;
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out;
  }
}

// speeds.dat and key.lst beside talk.dat are read as the door reads them;
// run in a door directory, the base is found in its data subdirectory.
TEST(Talkcheck, CheckTakesTheTypingFilesAndFindsTheBaseOfADoorDirectory) {
  const std::string data = gabblebox::testing::BundledPath() + "/";
  const struct {
    std::string speeds, keys, says;
  } cases[] = {
      {"fast\r\n", "", "speeds.dat:1: \"fast\""},
      {"0\r\n1\r\n1\r\n1\r\n1\r\n1\r\n", "", "speeds.dat: the first number (typing speed) must be above 0"},
      {"", "Q,W,A\r\n", "key.lst: the entry for \"Q\" has fewer than 5 neighbours"},
  };
  for (const auto& c : cases) {
    Fixture dir("basic");
    if (!c.speeds.empty()) dir.Write("speeds.dat", c.speeds);
    if (!c.keys.empty()) dir.Write("key.lst", c.keys);
    const ToolRun run = Talkcheck("--dir " + dir.path());
    EXPECT_EQ(run.out.rfind(c.says, 0), 0u) << run.out;
    EXPECT_NE(run.out.find("FAILED: 1 problem, "), std::string::npos) << run.out;
    EXPECT_EQ(run.status, 1);
  }

  testing::TempDir door;
  std::filesystem::create_directories(door.path() + "/data");
  std::filesystem::copy(std::string(GABBLEBOX_SOURCE_DIR) + "/tests/engine/fixtures/broken", door.path() + "/data");
  const ToolRun run = Talkcheck("", "", door.path());
  EXPECT_NE(run.out.find("talk.dat:56: \"COSAY :\" is not a label"), std::string::npos) << run.out;
  EXPECT_EQ(run.status, 1);

  EXPECT_EQ(Talkcheck("--version").out, "talkcheck (Gabblebox) 1.2.0\n");
  const ToolRun help = Talkcheck("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: talkcheck [--dir DIR]", 0), 0u) << help.out;
}

TEST(Talkcheck, ExplainShowsTheAnsweringStep) {
  Fixture dir("basic");
  const std::string input = "hello\nI am tired\n...\nok tell me more?\nbye\n";
  const ToolRun run = Talkcheck("explain --dir " + dir.path() + " --seed 4", input);
  EXPECT_EQ(run.out,
            "> hello\n"
            "normalised: HELLO  question: no\n"
            "step: wordcount line: 2\n"
            "reply: Hello there!\n"
            "> I am tired\n"
            "normalised: I AM TIRED  question: no\n"
            "step: leftpart line: 27\n"
            "reply: Why are you Tired?\n"
            "> ...\n"
            "normalised:   question: no\n"
            "> ok tell me more?\n"
            "normalised: OK TELL ME MORE  question: yes\n"
            "step: say line: 53\n"
            "reply: What should I tell you?\n"
            "> bye\n"
            "normalised: BYE  question: no\n"
            "step: bye line: 31\n"
            "reply: ~Bye now!\n"
            "step: generic line: 72\n"
            "reply: I see.\n");
  EXPECT_EQ(run.status, 0);
  // Options before the verb; the same seed gives the same output.
  EXPECT_EQ(Talkcheck("--seed 4 --dir " + dir.path() + " explain", input).out, run.out);

  // A word that WORDEQUALS turns into nothing: the line had words, so it is
  // answered as the door answers it.
  testing::TempDir emptied;
  emptied.Write("talk.dat", testing::MakeBase({{kWordEquals, "UM,\"\""}}));
  const ToolRun um = Talkcheck("explain --seed 1 --dir " + emptied.path(), "um\n");
  EXPECT_NE(um.out.find("> um\nnormalised:   question: no\nstep: generic line: "), std::string::npos) << um.out;
  EXPECT_NE(um.out.find("\nreply: Generic\n"), std::string::npos) << um.out;

  // The end of the session stops the run.
  const ToolRun end = Talkcheck("explain --seed 1 --dir " + dir.path(), "la la\nla la\nla la\nla la\nnever\n");
  EXPECT_NE(end.out.find("end: out of replies for a repeated line\n"), std::string::npos) << end.out;
  EXPECT_EQ(end.out.find("never"), std::string::npos);
  EXPECT_EQ(end.status, 0);
}

TEST(Talkcheck, ExplainShowsTheRepliesWithNamesAndTheCheckTakesThePersonSection) {
  testing::TempDir dir;
  dir.Write("talk.dat", testing::MakeBase({{kOneWord, "HELLO,\"Hi {CALLER}, good {DAYPART}! {SYSOP} of {BOARD}.\",X,x"},
                                           {kLeftPart, "MY,_?,X,x,_?,X,x,_?,X,x"}}) +
                            "PERSON:\r\nME,YOU\r\n-end-\r\n");
  const ToolRun sample = Talkcheck("explain --seed 1 --time 09:30 --dir " + dir.path(), "hello\nmy dog bit me\n");
  EXPECT_NE(sample.out.find("reply: Hi Mary, good morning! Sam of Acme Board.\n"), std::string::npos) << sample.out;
  EXPECT_NE(sample.out.find("reply: Dog bit you?\n"), std::string::npos) << sample.out;
  const ToolRun given =
      Talkcheck("explain --seed 1 --caller 'JOHN SMITH' --board 'The Hub' --sysop ann --time 23:00 --dir " + dir.path(),
                "hello\n");
  EXPECT_NE(given.out.find("reply: Hi John, good night! Ann of The Hub.\n"), std::string::npos) << given.out;
  EXPECT_EQ(Talkcheck("explain --time 24:00 --dir " + dir.path()).status, 2);
  EXPECT_EQ(Talkcheck("check --caller x --dir " + dir.path()).status, 2);
  EXPECT_EQ(Talkcheck("typing --time 10:00 --dir " + dir.path()).status, 2);

  EXPECT_EQ(Talkcheck("--dir " + dir.path()).out, "OK: 27 sections, 77 entries\n");
}

TEST(TalkcheckRegress, ShowsWhatAnEditChangedAndUpdateAcceptsIt) {
  Fixture dir("regress");
  const std::string lines = dir.path() + "/lines.txt";
  const std::string run = "regress " + lines + " --dir " + dir.path();
  // The expectations shipped with the fixture: the same replies every run.
  EXPECT_EQ(Talkcheck(run).out, "regress: 12 lines, 0 changed, 0 new\n");
  EXPECT_EQ(Talkcheck(run).status, 0);

  // Lines moved and one added: only the new one shows, as each session's
  // seed comes from its own first line.
  const std::string original = dir.Read("lines.txt");
  std::string moved = original;
  moved.erase(moved.find("whatever you say\n"), 17);
  dir.Write("lines.txt", "whatever you say\nhi there\n" + moved);
  const ToolRun added = Talkcheck(run);
  EXPECT_EQ(added.out, lines + ":2: new: hi there\n    now < I see.\nregress: 13 lines, 0 changed, 1 new\n");
  EXPECT_EQ(added.status, 1);
  // A session added before the others that holds a line they hold too: the
  // others' lines are still compared with their own expectations.
  dir.Write("lines.txt", "bye bye\n  nothing\n" + original);
  const ToolRun repeated = Talkcheck(run);
  EXPECT_EQ(repeated.out.find("changed:"), std::string::npos) << repeated.out;
  EXPECT_NE(repeated.out.find("regress: 14 lines, 0 changed, 2 new\n"), std::string::npos) << repeated.out;
  dir.Write("lines.txt", original);

  // An edit of talk.dat: every line whose reply changed, as it was and is.
  std::string dat = dir.Read("talk.dat");
  dat.replace(dat.find("Evening, {CALLER}!"), 18, "Hi {CALLER}!");
  dir.Write("talk.dat", dat);
  const ToolRun changed = Talkcheck(run + " --caller 'ANN LEE'");
  EXPECT_EQ(changed.out, lines + ":2: changed: hello\n"
                                 "    was < Evening, Mary! Welcome to Acme Board.\n"
                                 "    now < Hi Ann! Welcome to Acme Board.\n" +
                             lines + ":8: changed: hello\n"
                                     "    was < Evening, Mary! Welcome to Acme Board.\n"
                                     "    now < Hi Ann! Welcome to Acme Board.\n"
                                     "regress: 12 lines, 2 changed, 0 new\n");
  EXPECT_EQ(changed.status, 1);

  // --update accepts them.
  const ToolRun update = Talkcheck(run + " --update");
  EXPECT_EQ(update.status, 0);
  EXPECT_NE(update.out.find("regress: 12 lines, 2 changed, 0 new; " + lines + ".expected written\n"), std::string::npos)
      << update.out;
  EXPECT_NE(dir.Read("lines.txt.expected").find("> hello\n< Hi Mary! Welcome to Acme Board.\n"), std::string::npos);
  EXPECT_EQ(Talkcheck(run).out, "regress: 12 lines, 0 changed, 0 new\n");

  // Without expectations every line is new; bad use and missing files.
  std::filesystem::remove(lines + ".expected");
  const ToolRun fresh = Talkcheck(run);
  EXPECT_NE(fresh.out.find("regress: 12 lines, 0 changed, 12 new; no " + lines + ".expected yet: --update writes it\n"),
            std::string::npos)
      << fresh.out;
  EXPECT_EQ(fresh.status, 1);
  EXPECT_EQ(Talkcheck("regress --dir " + dir.path()).status, 2);
  EXPECT_EQ(Talkcheck("explain --update --dir " + dir.path()).status, 2);
  EXPECT_EQ(Talkcheck("regress " + dir.path() + "/none.txt --dir " + dir.path()).status, 1);
}

TEST(Talkcheck, TypingReportsSpeedAndTypoRates) {
  Fixture dir("basic");
  const std::string data = gabblebox::testing::BundledPath() + "/";
  std::filesystem::copy_file(data + "speeds.dat", dir.path() + "/speeds.dat");
  std::filesystem::copy_file(data + "key.lst", dir.path() + "/key.lst");
  const ToolRun run = Talkcheck("typing --dir " + dir.path() + " --seed 2 --replies 200");
  ASSERT_EQ(run.status, 0) << run.out;
  std::map<std::string, double> values;
  std::vector<std::string> names;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(": ");
    ASSERT_NE(colon, std::string::npos) << line;
    names.push_back(line.substr(0, colon));
    values[names.back()] = std::stod(line.substr(colon + 2));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"replies", "characters", "keys", "wpm", "mean_key_interval_ms",
                                             "typo_rate_percent", "backspace_percent", "uncorrected_percent",
                                             "mean_thinking_s"}));
  EXPECT_EQ(values["replies"], 200);
  EXPECT_GT(values["keys"], values["characters"]);  // typos and backspaces
  // The bundled settings: a believable typist.
  EXPECT_GT(values["wpm"], 35);
  EXPECT_LT(values["wpm"], 65);
  EXPECT_GT(values["typo_rate_percent"], 1);
  EXPECT_LT(values["typo_rate_percent"], 8);
  EXPECT_LT(values["uncorrected_percent"], values["typo_rate_percent"]);
  EXPECT_EQ(Talkcheck("typing --dir " + dir.path() + " --seed 2 --replies 200").out, run.out);

  // Without speeds.dat it cannot type; --replies belongs to typing.
  Fixture bare("basic");
  EXPECT_EQ(Talkcheck("typing --dir " + bare.path()).status, 1);
  EXPECT_EQ(Talkcheck("check --replies 5 --dir " + bare.path()).status, 2);
  EXPECT_EQ(Talkcheck("typing --replies 0 --dir " + bare.path()).status, 2);
}

}  // namespace
}  // namespace gabblebox::engine

namespace gabblebox::engine {
namespace {

// The bundled data set, copied so talk.loc is written outside the sources.
struct Bundled : testing::TempDir {
  Bundled() { std::filesystem::copy(gabblebox::testing::BundledPath(), path()); }
};

const std::string kCorpus = std::string(GABBLEBOX_SOURCE_DIR) + "/tests/engine/fixtures/caller_corpus.txt";

TEST(TalkcheckCoverage, TakesTheCallersLinesOfBothLogFormsAndListsWhatFellThrough) {
  Fixture base("basic");
  base.Write("chatlog.txt",
             "                                  Gabblebox Chatlog\r\n \r\n\r\n"
             " ***** NEW USER ENTERED ON 03-07-2026 AT 14:05:09 GABBLEBOX *****\r\n\r\n"
             "Ann Caller's reason for page was:\r\nhello\r\nCOMPUTER: Hi.\r\n\r\nAnn Caller: hello\r\n"
             "COMPUTER: Hello!\r\n\r\nUSER: zzz qqq\r\n\r\nCOMPUTER: Hmm.\r\nSYSOP: typed by the sysop\r\n"
             "\r\nAnn Caller: zzz qqq\r\n");
  const ToolRun run = Talkcheck("--dir " + base.path() + " coverage " + base.path() + "/chatlog.txt");
  EXPECT_EQ(run.status, 0) << run.out;
  // Three caller lines: "hello" is answered by its entry, "zzz qqq" twice falls through.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "answered: 1 of 3 lines (33%) by a step written for them");
  EXPECT_NE(run.out.find("  2  "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("ZZZ QQQ  (zzz qqq)"), std::string::npos) << run.out;
  EXPECT_EQ(Talkcheck("--dir " + base.path() + " coverage /no/such/file").status, 1);
  EXPECT_EQ(Talkcheck("--dir " + base.path() + " coverage").status, 2);
}

TEST(BundledBase, PassesTheCheckAndAnswersWhatCallersType) {
  Bundled data;
  // The 26 sections and the PERSON section that turns echoes round.
  EXPECT_EQ(Talkcheck("--dir " + data.path()).out.rfind("OK: 27 sections, ", 0), 0u);
  // No reply carries the emergency password's marker.
  std::ifstream dat(data.path() + "/talk.dat", std::ios::binary);
  std::stringstream text;
  text << dat.rdbuf();
  EXPECT_EQ(text.str().find('|'), std::string::npos);
  const ToolRun run = Talkcheck("--dir " + data.path() + " coverage " + kCorpus);
  int answered = 0, lines = 0;
  ASSERT_EQ(std::sscanf(run.out.c_str(), "answered: %d of %d", &answered, &lines), 2) << run.out;
  EXPECT_GE(lines, 80);
  EXPECT_GE(answered * 100, lines * 80) << run.out;
}

TEST(BundledBase, GoodbyesInSeveralFormsHangUp) {
  Bundled data;
  for (const char* line : {"bye", "goodbye", "see you later", "gotta go", "I have to go", "got to go", "cya",
                           "good night", "thanks, bye", "ok bye", "bye for now", "ttyl", "see you"}) {
    const ToolRun run = Talkcheck("--dir " + data.path() + " explain --seed 1", std::string(line) + "\n");
    EXPECT_NE(run.out.find("reply: ~"), std::string::npos) << line << "\n" << run.out;
  }
}

TEST(BundledBase, TheWholeCorpusAsOneChatRunsToItsEndWithFewRepeats) {
  Bundled data;
  std::ifstream in(kCorpus);
  std::stringstream corpus;
  corpus << in.rdbuf();
  for (const char* seed : {"1", "2", "3", "4", "5"}) {
    SCOPED_TRACE(seed);
    const ToolRun run = Talkcheck("--dir " + data.path() + " explain --seed " + std::string(seed), corpus.str());
    EXPECT_EQ(run.out.find("\nend: "), std::string::npos) << run.out;
    // Every reply, and whether it repeats one of the 24 before it or is a
    // stand-in the engine typed because it noticed it was repeating itself.
    const std::string comp_section = gabblebox::testing::BundledPath("talk.dat");
    std::ifstream dat(comp_section, std::ios::binary);
    std::stringstream dat_text;
    dat_text << dat.rdbuf();
    const std::string all = dat_text.str();
    const auto from = all.find("\r\nREPEATWORDSCOMP:\r\n");
    const std::string stand_ins = all.substr(from, all.find("\r\nADMIT:\r\n") - from);
    std::vector<std::string> replies;
    std::istringstream lines(run.out);
    for (std::string l; std::getline(lines, l);) {
      if (l.rfind("reply: ", 0) == 0) replies.push_back(l.substr(7));
    }
    int repeats = 0;
    for (std::size_t i = 0; i < replies.size(); ++i) {
      const auto begin = replies.begin() + static_cast<long>(i >= 24 ? i - 24 : 0);
      const bool again = std::find(begin, replies.begin() + static_cast<long>(i), replies[i]) != replies.begin() + static_cast<long>(i);
      if (again || stand_ins.find("\"" + replies[i] + "\"") != std::string::npos) ++repeats;
    }
    EXPECT_GE(replies.size(), 100u);
    EXPECT_LT(repeats * 100, static_cast<int>(replies.size()) * 5) << repeats << " of " << replies.size();
  }
}

// The lines of a file, without "#" notes and empty lines.
std::vector<std::string> CallerLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!l.empty() && l[0] != '#') lines.push_back(l);
  }
  return lines;
}

// The replies of an explain run, markers kept.
std::vector<std::string> Replies(const std::string& out) {
  std::vector<std::string> replies;
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);) {
    if (l.rfind("reply: ", 0) == 0) replies.push_back(l.substr(7));
  }
  return replies;
}

// Every way of leaving in the list written without sight of the base, and in
// the longer list of common forms beside the tests, hangs up, as the first
// line of a chat and after a question of the sysop's.
TEST(BundledBase, EveryGoodbyeOfTheListEndsTheChat) {
  Bundled data;
  auto goodbyes = CallerLines(std::string(GABBLEBOX_SOURCE_DIR) + "/tests/quality/goodbyes.txt");
  EXPECT_GE(goodbyes.size(), 40u);
  const auto forms = CallerLines(std::string(GABBLEBOX_SOURCE_DIR) + "/tests/engine/fixtures/goodbye_forms.txt");
  EXPECT_GE(forms.size(), 60u);
  goodbyes.insert(goodbyes.end(), forms.begin(), forms.end());
  for (const std::string& line : goodbyes) {
    for (const std::string before : {"", "how are you\n"}) {
      const auto replies = Replies(Talkcheck("--dir " + data.path() + " explain --seed 1", before + line + "\n").out);
      ASSERT_FALSE(replies.empty()) << line;
      EXPECT_EQ(replies.back().rfind('~', 0), 0u) << before << line << " -> " << replies.back();
    }
  }
}

// Lines with a goodbye's words in them that are no goodbye go on with the chat.
TEST(BundledBase, LinesThatOnlyLookLikeGoodbyesDoNotHangUp) {
  Bundled data;
  for (const char* line : {"nice to see you", "long time no see", "i'll see you in the message base",
                           "i had a good night last night", "i couldn't sleep last night", "i'll call back 2nite",
                           "how do i log off", "the modem keeps hanging up on me", "i'm off work today",
                           "peace and quiet here", "later i want to upload something", "take a look at my upload",
                           "gtg soon but quick q", "gotta go soon, one question first", "i'll let you know",
                           "i will try that", "i'll call back if it fails", "i'll be back", "right, i'm confused",
                           "anyway, i won't keep you all night", "that made my night, thanks", "cheers for that",
                           "i'll have to go in a bit, what's new", "i need to go shortly, quick question",
                           "gotta go after this, how do i post", "thanks, that really made my night",
                           "you made my night, ha",
                           "it feels the same every single night", "that night was wild",
                           "this place always cheers me up", "your chats always cheer me up"}) {
    const auto replies = Replies(Talkcheck("--dir " + data.path() + " explain --seed 1", std::string(line) + "\n").out);
    ASSERT_EQ(replies.size(), 1u) << line;
    EXPECT_NE(replies[0].rfind('~', 0), 0u) << line << " -> " << replies[0];
  }
}

// What a reader hears of a reply when judging whether it came before: its
// words in small letters, without the opening "Mm,", "Oh,", "Ha," and the
// like, so "Oh, I hear you." is heard as a repeat of "I hear you.".
std::string HeardAs(const std::string& reply) {
  static const std::vector<std::string> openings = {"mm", "mmm", "oh", "ah", "ha", "okay", "ok", "right", "well",
                                                    "so", "hmm", "hm", "huh", "yeah", "yep", "sure", "and", "aw",
                                                    "ooh"};
  std::vector<std::string> words;
  std::string word;
  for (const char c : reply + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '\'') {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  std::size_t from = 0;
  while (words.size() - from > 1 && std::find(openings.begin(), openings.end(), words[from]) != openings.end()) ++from;
  std::string heard;
  for (std::size_t i = from; i < words.size(); ++i) heard += (heard.empty() ? "" : " ") + words[i];
  return heard;
}

TEST(BundledBase, RepliesThatDifferOnlyInTheirOpeningAreHeardAsTheSame) {
  EXPECT_EQ(HeardAs("Oh, I hear you."), HeardAs("I hear you"));
  EXPECT_EQ(HeardAs("Mm, okay. Go on."), HeardAs("Go on..."));
  EXPECT_EQ(HeardAs("~Ha, see you, Mary!"), "see you mary");
  EXPECT_NE(HeardAs("Okay."), HeardAs("Right."));  // a lone word stays itself
  EXPECT_NE(HeardAs("I hear you."), HeardAs("I hear you, the line's bad."));
}

// A long call, with the topics callers come back to: the sysop answers every
// line to the goodbye at its end, repeats himself (or nearly: the same words
// after a different "Mm," or "Oh,"; or says he is repeating himself) at most
// once in any 20 replies, and types no random letters: every word he types is
// one of the base's, the caller's or the sample names.
TEST(BundledBase, ALongChatRunsToItsEndWithoutRepeatsOrRandomLetters) {
  Bundled data;
  const auto lines = CallerLines(std::string(GABBLEBOX_SOURCE_DIR) + "/tests/engine/fixtures/long_chat.txt");
  ASSERT_GE(lines.size(), 135u);
  std::string chat;
  for (const std::string& l : lines) chat += l + "\n";
  std::ifstream dat(data.path() + "/talk.dat", std::ios::binary);
  std::stringstream dat_text;
  dat_text << dat.rdbuf();
  const std::string all = dat_text.str();
  const auto from = all.find("\r\nREPEATWORDSCOMP:\r\n");
  ASSERT_NE(from, std::string::npos);
  const std::string stand_ins = all.substr(from, all.find("\r\nADMIT:\r\n") - from);
  auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  const std::string known = lower(all + chat) + " mary acme sam ";
  for (const char* seed : {"1", "2", "3", "4", "5"}) {
    SCOPED_TRACE(seed);
    const ToolRun run = Talkcheck("--dir " + data.path() + " explain --seed " + std::string(seed), chat);
    EXPECT_EQ(run.out.find("\nend: "), std::string::npos) << run.out;
    const auto replies = Replies(run.out);
    ASSERT_EQ(replies.size(), lines.size()) << run.out;
    EXPECT_EQ(replies.back().rfind('~', 0), 0u) << replies.back();
    std::vector<int> close(replies.size());
    for (std::size_t i = 0; i < replies.size(); ++i) {
      const auto begin = replies.begin() + static_cast<long>(i >= 20 ? i - 20 : 0);
      const std::string heard = HeardAs(replies[i]);
      close[i] = std::any_of(begin, replies.begin() + static_cast<long>(i),
                             [&](const std::string& before) { return HeardAs(before) == heard; }) ||
                 stand_ins.find("\"" + replies[i] + "\"") != std::string::npos;
      std::string word;
      for (const char c : replies[i] + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
          word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          continue;
        }
        if (word.size() > 3) {
          EXPECT_NE(known.find(word), std::string::npos) << word << " in: " << replies[i];
        }
        word.clear();
      }
    }
    for (std::size_t i = 0; i + 20 <= close.size(); ++i) {
      EXPECT_LE(std::accumulate(close.begin() + static_cast<long>(i), close.begin() + static_cast<long>(i) + 20, 0), 1)
          << "replies " << i + 1 << " to " << i + 20 << ", the close ones: " << [&] {
               std::string those;
               for (std::size_t k = i; k < i + 20; ++k) {
                 if (close[k]) those += "\n  " + std::to_string(k + 1) + ": " + replies[k];
               }
               return those;
             }();
    }
  }
}

// The bundled base's own regress file: an edit of talk.dat that changes a
// reply shows here first, and is accepted with --update.
TEST(BundledBase, AnswersItsRegressFileAsExpected) {
  Bundled data;
  const ToolRun run = Talkcheck("regress " + data.path() + "/talk.regress --dir " + data.path());
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find(" 0 changed, 0 new\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace gabblebox::engine

namespace gabblebox::engine {
namespace {

double Figure(const std::string& report, const std::string& name) {
  const auto at = report.find("\n" + name + ": ");
  return at == std::string::npos ? -1 : std::atof(report.c_str() + at + name.size() + 3);
}

TEST(BundledBase, TypesLikeAnOrdinaryPerson) {
  Bundled data;
  for (const char* seed : {"1", "2"}) {
    const ToolRun run = Talkcheck("--dir " + data.path() + " typing --seed " + std::string(seed));
    const std::string report = "\n" + run.out;
    EXPECT_GE(Figure(report, "wpm"), 40);
    EXPECT_LE(Figure(report, "wpm"), 65);
    EXPECT_GE(Figure(report, "typo_rate_percent"), 1.5);
    EXPECT_LE(Figure(report, "typo_rate_percent"), 4);
    EXPECT_GE(Figure(report, "uncorrected_percent"), 0.5);
    EXPECT_LE(Figure(report, "uncorrected_percent"), 1.5);
    EXPECT_GE(Figure(report, "mean_thinking_s"), 1.5);
    EXPECT_LE(Figure(report, "mean_thinking_s"), 4) << run.out;
  }
}

}  // namespace
}  // namespace gabblebox::engine
