// talkcheck's default verb: what is wrong with talk.dat, line by line, and
// whether the door would take speeds.dat and key.lst beside it.
//
// Besides what the engine itself finds (labels, counts, partial entries),
// the check looks for the mistakes a sysop makes by hand and reports each on
// the line where it is, not where its consequences surface: a quote left
// out, an item dropped or a comma too many (a section written one entry a
// line whose line holds another number of items), a misspelled label, a key
// in small letters (the caller's words are compared in capitals, so it never
// matches), and, as a warning, a "|" (typed as the emergency page password).

#include <algorithm>
#include <map>
#include <ostream>

#include "engine/item_reader.h"
#include "engine/neighbour_keys.h"
#include "engine/response_base.h"
#include "engine/section_index.h"
#include "engine/typing_settings.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/printable_text.h"
#include "tools/talkcheck_verbs.h"

namespace gabblebox::tools {

using namespace gabblebox::engine;

namespace {

std::string Quoted(std::string_view text) { return "\"" + platform::PrintableText(text) + "\""; }

// Levenshtein distance of two short words.
std::size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// A missing label's stand-in: an item ending in a colon that is the label
// with a blank in it or a letter or two wrong ("COSAY :", "TWOWROD:").
// The "missing label" problem at line 0 is replaced by one at its line.
void FindMisspelledLabels(std::string_view dat, const std::vector<LabelHit>& hits, std::vector<Problem>& problems) {
  std::array<bool, kSectionCount> present{};
  for (const LabelHit& hit : hits) present[hit.section] = true;
  ItemReader reader(dat);
  Item item;
  std::array<bool, kSectionCount> reported{};
  while (reader.Next(item)) {
    if (item.text.size() > 24 || item.text.empty() || item.text.back() != ':' || LabelNumber(item.text)) continue;
    std::string word;
    for (const char c : item.text) {
      if (c != ' ') word += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    for (int s = 0; s < kSectionCount; ++s) {
      if (present[s] || reported[s]) continue;
      const std::string_view label = kSectionLabels[s];
      if (Distance(word, label) > (label.size() <= 6 ? 1u : 2u)) continue;
      reported[s] = true;
      const std::string missing = "missing label " + QuotedLabel(s);
      std::erase_if(problems, [&](const Problem& p) { return p.line == 0 && p.message == missing; });
      problems.push_back({item.line, Quoted(item.text) + " is not a label, so " + QuotedLabel(s) + " is missing (" +
                                         (word == label ? "a blank in it?" : "misspelled?") + ")"});
    }
  }
}

bool WasQuoted(std::string_view dat, const Item& item) {
  const auto at = static_cast<std::size_t>(item.text.data() - dat.data());
  return at > 0 && dat[at - 1] == '"';
}

// One line of a section: how many of its items start there.
struct LineItems {
  int line = 0;
  std::size_t first = 0;  // index of its first item in the section
  std::size_t count = 0;
};

// The shape of one section line by line. Entries may run over several lines,
// so a line's item count is only checked in a section that is written one
// entry (or one header or row) a line for the most part.
void CheckLineShapes(std::string_view dat, int s, std::span<const Item> items, std::vector<Problem>& problems) {
  std::vector<LineItems> lines;
  std::map<int, bool> reported;  // lines with a quote problem
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (lines.empty() || lines.back().line != item.line) lines.push_back({item.line, i, 0});
    ++lines.back().count;
    const bool quoted = WasQuoted(dat, item);
    if (quoted && item.text.find('\n') != std::string_view::npos) {
      const auto ends = item.line + static_cast<int>(std::count(item.text.begin(), item.text.end(), '\n'));
      problems.push_back({item.line, "the quoted item runs on to line " + std::to_string(ends) +
                                         ": is its closing quote missing?"});
      reported[item.line] = true;
    } else if (!quoted && item.text.find('"') != std::string_view::npos) {
      problems.push_back({item.line, "a double quote inside " + Quoted(item.text) +
                                         ", which is not quoted: is the quote before it missing?"});
      reported[item.line] = true;
    }
  }
  if (lines.empty()) return;
  const std::string label = QuotedLabel(s);
  const auto count_text = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " item" : " items"); };
  const auto most = [&](auto fits) {
    return 2 * static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), fits)) > lines.size();
  };

  if (const int n = ResponseBase::ItemsPerEntry(s); n > 0) {
    const auto size = static_cast<std::size_t>(n);
    const auto fits = [&](const LineItems& l) { return size == 1 ? l.count == 1 : l.count % size == 0; };
    if (!most(fits)) return;
    for (const LineItems& l : lines) {
      if (fits(l) || reported[l.line]) continue;
      problems.push_back({l.line, count_text(l.count) + " on this line, an entry of " + label + " has " +
                                      std::to_string(n) + ": " +
                                      (l.count < size ? "an item left out, or a comma or a quote missing?"
                                                      : "a comma in a reply that is not quoted?")});
    }
  } else if (s == kQuestions) {
    // A count n, the question and n answer pairs.
    const auto wanted = [&](const LineItems& l) {
      return 2 + 2 * static_cast<std::size_t>(std::max(0L, ItemNumber(items[l.first].text)));
    };
    if (!most([&](const LineItems& l) { return l.count == wanted(l); })) return;
    for (const LineItems& l : lines) {
      if (l.count == wanted(l) || reported[l.line]) continue;
      problems.push_back({l.line, count_text(l.count) + " on this line, a question with the count " +
                                      Quoted(items[l.first].text) + " has " + std::to_string(wanted(l)) +
                                      ": an answer or a reply left out, or the count wrong?"});
    }
  } else if (s == kCommons || s == kCoSay) {
    // A key and its count on one line, then that many rows of three replies.
    const auto header = [&](const LineItems& l) { return l.count == 2 && IsWholeNumber(items[l.first + 1].text); };
    if (!most([&](const LineItems& l) { return header(l) || l.count == 3; })) return;
    long rows_left = 0;
    long rows_said = 0;
    int header_line = 0;
    const long most_rows = s == kCommons ? ResponseBase::kMaxCommonsRows : ResponseBase::kMaxCosayRows;
    const auto short_entry = [&] {
      if (rows_said > most_rows) return;  // the count itself is reported
      problems.push_back({header_line, "the entry of " + label + " has " + std::to_string(rows_said - rows_left) +
                                           " rows, its count says " + std::to_string(rows_said)});
    };
    for (const LineItems& l : lines) {
      if (header(l)) {
        if (rows_left > 0) short_entry();
        rows_said = rows_left = ItemNumber(items[l.first + 1].text);
        header_line = l.line;
      } else if (l.count == 3 && rows_left == 0) {
        problems.push_back({l.line, "a row of three replies after the entry of line " + std::to_string(header_line) +
                                        " is complete: a row too many, or its count too small?"});
      } else if (l.count == 3) {
        --rows_left;
      } else {
        if (!reported[l.line]) {
          problems.push_back({l.line, count_text(l.count) + " on this line, a row of " + label +
                                          " has three replies (a key and its count stand on a line of their own)"});
        }
        rows_left = std::max(0L, rows_left - 1);
      }
    }
    if (rows_left > 0) short_entry();
  }
}

bool HasSmallLetters(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Keys and answer keywords are compared with the caller's words in
// capitals: one with a small letter never matches.
void CheckKeysInCapitals(const ResponseBase& base, std::vector<Problem>& problems) {
  const auto check = [&](const Item& key) {
    if (!HasSmallLetters(key.text)) return;
    problems.push_back({key.line, "key " + Quoted(key.text) +
                                      " has small letters, so it never matches: callers' words are compared in capitals"});
  };
  // Where the keys stand in an entry of the sections with fixed-size entries.
  const std::map<int, std::vector<int>> key_positions = {
      {kOneWord, {0, 2}},   {kTwoWord, {0, 2}},      {kThreeWord, {0, 2}},        {kFourWord, {0, 2}},
      {kFiveWord, {0, 2}},  {kMoreWords, {0, 2}},    {kWaitFor, {0, 2}},          {kLeftPart, {0, 2, 5, 8}},
      {kOpener, {1, 3, 5}}, {kForgot, {1, 3, 6, 8, 11, 13}}, {kSay, {0}},         {kLetter1, {1}},
      {kLetter2, {1}},      {kGenericWords, {1, 3}}, {kContractions, {0, 1, 2}},  {kWordEquals, {0, 1}},
  };
  for (const auto& [s, positions] : key_positions) {
    const auto items = base.Section(s);
    const auto n = static_cast<std::size_t>(ResponseBase::ItemsPerEntry(s));
    for (std::size_t i = 0; i + n <= items.size(); i += n) {
      for (const int k : positions) check(items[i + static_cast<std::size_t>(k)]);
    }
  }
  for (const RowsEntry& e : base.Commons()) check(e.key);
  for (const RowsEntry& e : base.CoSay()) check(e.key);
  for (const QuestionEntry& q : base.Questions()) {
    for (const auto& [answer_key, reply] : q.answers) check(answer_key);
  }
}

// A "|" is typed as the emergency page password: a warning, since the
// engine does it on purpose, but hardly ever what a sysop means.
void FindPasswordBars(const ResponseBase& base, std::vector<Problem>& warnings) {
  for (int s = 0; s < kSectionCount; ++s) {
    for (const Item& item : base.Section(s)) {
      if (item.text.find('|') == std::string_view::npos) continue;
      warnings.push_back({item.line, "a \"|\" in " + Quoted(item.text) +
                                         " is typed to the caller as the emergency page password", false});
    }
  }
}

// speeds.dat and key.lst as the door reads them, when they are there.
void CheckTypingFiles(const std::string& dir, std::vector<std::string>& problems) {
  const auto check = [&](const char* name, auto read) {
    if (!platform::PathExists(platform::FileInAnyCase(dir + "/" + name))) return;
    try {
      read(dir);
    } catch (const TypingFileError& e) {
      problems.push_back(e.what());
    }
  };
  check("speeds.dat", ReadTypingSettings);
  check("key.lst", ReadNeighbourKeys);
}

}  // namespace

int RunCheck(const TalkcheckOptions& options, std::ostream& out) {
  auto dat = platform::ReadWholeFile(platform::FileInAnyCase(options.dir + "/talk.dat"));
  if (!dat) {
    out << "talk.dat:0: cannot open talk.dat\n";
    out << "FAILED: 1 problem, 0 sections, 0 entries\n";
    return 1;
  }
  std::vector<Problem> problems;
  const std::vector<LabelHit> hits = ScanLabels(*dat);
  for (const LabelProblem& p : CheckLabels(hits)) problems.push_back({p.line, p.message});

  // Refresh talk.loc as the door does. An index kept because talk.dat was
  // edited without changing its size can point to the wrong places; the
  // door would use it, so rewrite it from the labels found.
  if (problems.empty()) {
    try {
      const SectionIndex index = LoadSectionIndex(options.dir, *dat);
      bool matches = true;
      for (const LabelHit& hit : hits) matches = matches && index.start[hit.section] == hit.next;
      if (!matches) {
        platform::WriteFileAtomically(options.dir + "/talk.loc", FormatSectionIndex(hits, dat->size()));
        out << "talk.loc: rebuilt, it did not match talk.dat\n";
      }
    } catch (const platform::Failure& e) {
      problems.push_back({0, e.what()});
    }
  }

  // Check every section that was found, from its first label.
  SectionStarts starts;
  int sections = 0;
  for (const LabelHit& hit : hits) {
    if (starts[hit.section]) continue;
    starts[hit.section] = hit.next;
    ++sections;
  }
  FindMisspelledLabels(*dat, hits, problems);
  const auto base = ResponseBase::Parse(std::move(*dat), starts);
  problems.insert(problems.end(), base->problems().begin(), base->problems().end());
  for (int s = 0; s < kSectionCount; ++s) CheckLineShapes(base->bytes(), s, base->Section(s), problems);
  CheckKeysInCapitals(*base, problems);
  std::vector<Problem> warnings;
  FindPasswordBars(*base, warnings);
  std::vector<std::string> typing_problems;
  CheckTypingFiles(options.dir, typing_problems);
  std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) { return a.line < b.line; });
  long entries = 0;
  for (int s = 0; s < kSectionCount; ++s) {
    if (starts[s]) entries += base->SectionEntries(s);
  }
  if (base->HasPersonSection()) {
    ++sections;
    entries += base->PersonEntries();
  }
  // Problems and warnings in line order, a warning after a problem of its line.
  std::vector<std::pair<const Problem*, bool>> lines;
  for (const Problem& p : problems) lines.emplace_back(&p, false);
  for (const Problem& w : warnings) lines.emplace_back(&w, true);
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first->line < b.first->line; });
  for (const auto& [p, warning] : lines) {
    out << "talk.dat:" << p->line << ": " << (warning ? "warning: " : "") << p->message << "\n";
  }
  for (const std::string& p : typing_problems) out << p << "\n";
  std::string counts = std::to_string(sections) + " sections, " + std::to_string(entries) + " entries";
  if (!warnings.empty()) counts += ", " + std::to_string(warnings.size()) + (warnings.size() == 1 ? " warning" : " warnings");
  const std::size_t count = problems.size() + typing_problems.size();
  if (count == 0) {
    out << "OK: " << counts << "\n";
    return 0;
  }
  out << "FAILED: " << count << (count == 1 ? " problem, " : " problems, ") << counts << "\n";
  return 1;
}

}  // namespace gabblebox::tools
