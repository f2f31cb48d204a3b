#include "engine/response_base.h"

#include <algorithm>
#include <cerrno>

#include "engine/response_base_error.h"
#include "platform/files.h"
#include "platform/printable_text.h"

namespace gabblebox::engine {
namespace {

constexpr std::string_view kEnd = "-end-";

// Items per entry of the sections with fixed-size entries; 0 for the others.
constexpr std::array<int, kSectionCount> kItemsPerEntry = {
    4, 4, 4, 4, 4, 4, 4,  // ONEWORD .. MOREWORDS, WAITFOR
    0, 10,                // COMMONS, LEFTPART
    1, 1, 7, 15, 1,       // BYE, WORDBUSY, OPENER, FORGOT, BEFORENONE
    0, 3, 0,              // QUESTIONS, SAY, COSAY
    1, 3, 3, 5, 3, 3,     // THEANSWERS, LETTER1, LETTER2, GENERICWORDS, REPEATWORDSUSER/COMP
    0, 3, 2,              // ADMIT, CONTRACTIONS, WORDEQUALS
};

// A trailing partial entry, which the engine does not count.
Problem PartialEntry(int s, const Item& first, std::size_t have, std::size_t want) {
  return {first.line,
          "section " + QuotedLabel(s) + " ends with a partial entry (" + std::to_string(have) + " of " +
              std::to_string(want) + " items)",
          false};
}

bool IsCounted(int s) {
  switch (s) {
    case kBye: case kWordBusy: case kOpener: case kBeforeNone: case kTheAnswers:
    case kLetter1: case kLetter2: case kGenericWords: case kRepeatWordsUser: case kRepeatWordsComp:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<ResponseBase> ResponseBase::Open(const std::string& dir) {
  const std::string path = platform::FileInAnyCase(dir + "/talk.dat");
  auto dat = platform::ReadWholeFile(path);
  if (!dat) throw ResponseBaseError(platform::CannotReadText(path, errno));
  const SectionIndex index = LoadSectionIndex(dir, *dat);
  SectionStarts starts;
  for (int s = 0; s < kSectionCount; ++s) starts[s] = index.start[s];
  auto base = Parse(std::move(*dat), starts);
  if (const Problem* p = base->FirstFatalProblem()) {
    throw ResponseBaseError(path + ":" + std::to_string(p->line) + ": " + p->message);
  }
  return base;
}

std::unique_ptr<ResponseBase> ResponseBase::Parse(std::string dat, const SectionStarts& starts) {
  std::unique_ptr<ResponseBase> base(new ResponseBase());
  base->bytes_ = std::make_unique<const std::string>(std::move(dat));
  base->ParseSections(starts);
  base->BuildTables();
  std::stable_sort(base->problems_.begin(), base->problems_.end(),
                   [](const Problem& a, const Problem& b) { return a.line < b.line; });
  return base;
}

const Problem* ResponseBase::FirstFatalProblem() const {
  for (const Problem& p : problems_) {
    if (p.fatal) return &p;
  }
  return nullptr;
}

void ResponseBase::ParseSections(const SectionStarts& starts) {
  const std::string_view dat = *bytes_;
  // Line numbers of every start and of the label line before it, in one pass.
  std::vector<std::size_t> offsets;
  for (int s = 0; s < kSectionCount; ++s) {
    const std::size_t start = starts[s] ? std::min(*starts[s], dat.size()) : 0;
    offsets.push_back(start);
    offsets.push_back(start > 0 ? start - 1 : 0);
  }
  const std::vector<int> lines = LinesAt(dat, offsets);
  for (int s = 0; s < kSectionCount; ++s) {
    if (!starts[s]) continue;
    const std::size_t start = std::min(*starts[s], dat.size());
    label_line_[s] = lines[2 * s + 1];
    ItemReader reader(dat, start, lines[2 * s]);
    Item item;
    bool ended = false;
    while (reader.Next(item)) {
      if (item.text == kEnd) {
        ended = true;
        break;
      }
      // A label inside a section: its "-end-" is missing, and reading on
      // would take the next section's entries as this one's.
      if (const auto next = LabelNumber(item.text)) {
        problems_.push_back(
            {label_line_[s], "section " + QuotedLabel(s) + " has no \"-end-\" before " + QuotedLabel(*next)});
        ended = true;
        break;
      }
      if (item.text.size() > kMaxItem) {
        problems_.push_back({item.line, "item of " + std::to_string(item.text.size()) +
                                            " characters is longer than " + std::to_string(kMaxItem)});
      }
      items_[s].push_back(item);
    }
    if (!ended) {
      problems_.push_back({label_line_[s], "section " + QuotedLabel(s) + " has no \"-end-\""});
    }
  }
}

int ResponseBase::CountEntries(int section, int items_per_entry) const {
  if (items_per_entry < 1) return 0;
  return static_cast<int>(items_[section].size() / static_cast<std::size_t>(items_per_entry));
}

std::span<const Item> ResponseBase::CountedEntry(int section, long r) const {
  const auto n = static_cast<std::size_t>(kItemsPerEntry[section]);
  const auto& items = items_[section];
  if (n == 0 || r < 1 || static_cast<std::size_t>(r) * n > items.size()) return {};
  return std::span<const Item>(items).subspan((static_cast<std::size_t>(r) - 1) * n, n);
}

int ResponseBase::SectionEntries(int section) const {
  switch (section) {
    case kCommons: return static_cast<int>(commons_.size());
    case kCoSay: return static_cast<int>(cosay_.size());
    case kQuestions: return question_count();
    case kAdmit: return static_cast<int>(items_[kAdmit].size());
    default: return CountEntries(section, kItemsPerEntry[section]);
  }
}

void ResponseBase::BuildTables() {
  auto partial = [&](int s, const Item& first, std::size_t have, std::size_t want) {
    problems_.push_back(PartialEntry(s, first, have, want));
  };

  for (int s = 0; s < kSectionCount; ++s) {
    const int n = kItemsPerEntry[s];
    if (n == 0) continue;
    const auto& items = items_[s];
    const std::size_t whole = items.size() / static_cast<std::size_t>(n);
    if (items.size() % static_cast<std::size_t>(n) != 0) {
      partial(s, items[whole * static_cast<std::size_t>(n)], items.size() % static_cast<std::size_t>(n),
              static_cast<std::size_t>(n));
    }
    if (IsCounted(s)) {
      entry_count_[s] = static_cast<int>(whole);
      if (whole == 0) {
        problems_.push_back({label_line_[s], "section " + QuotedLabel(s) + " has no entries"});
      }
    }
  }
  for (int s = kOneWord; s <= kWaitFor; ++s) {
    const auto& items = items_[s];
    for (std::size_t i = 0; i + 4 <= items.size(); i += 4) {
      keyed_[s].push_back({items[i], items[i + 1], items[i + 2], items[i + 3]});
      keyed_lookup_[s].Add(items[i].text, static_cast<std::uint32_t>(keyed_[s].size() - 1));
    }
  }
  {
    const auto& items = items_[kLeftPart];
    for (std::size_t i = 0; i + 10 <= items.size(); i += 10) {
      LeftPartEntry e{items[i], {}};
      for (int a = 0; a < 3; ++a) e.alternatives[a] = {items[i + 1 + 3 * a], items[i + 2 + 3 * a], items[i + 3 + 3 * a]};
      left_part_.push_back(e);
      left_part_lookup_.Add(e.key.text, static_cast<std::uint32_t>(left_part_.size() - 1));
    }
  }
  {
    const auto& items = items_[kSay];
    for (std::size_t i = 0; i + 3 <= items.size(); i += 3) {
      say_.push_back({items[i], items[i + 1], items[i + 2]});
      say_lookup_.Add(items[i].text, static_cast<std::uint32_t>(say_.size() - 1));
    }
  }

  // COMMONS and COSAY: key, row count, rows of three.
  auto rows_section = [&](int s, int max_rows, std::vector<RowsEntry>& entries, KeyLookup& lookup) {
    const auto& items = items_[s];
    std::size_t i = 0;
    while (i < items.size()) {
      const std::size_t left = items.size() - i;
      if (left < 2) {
        partial(s, items[i], left, 2);
        break;
      }
      const Item& count = items[i + 1];
      if (!IsWholeNumber(count.text)) {
        problems_.push_back({count.line, "count \"" + platform::PrintableText(count.text) + "\" is not a number", false});
      }
      const long rows = ItemNumber(count.text);
      if (rows < 1 || rows > max_rows) {
        problems_.push_back({count.line, std::string(kSectionLabels[s]) + " row count " + std::to_string(rows) +
                                             " is out of range (1 to " + std::to_string(max_rows) + ")"});
        break;  // the rest of the section cannot be told apart
      }
      const std::size_t want = 2 + 3 * static_cast<std::size_t>(rows);
      if (left < want) {
        partial(s, items[i], left, want);
        break;
      }
      RowsEntry e{items[i], {}};
      for (long r = 0; r < rows; ++r) {
        const std::size_t at = i + 2 + 3 * static_cast<std::size_t>(r);
        e.rows.push_back({items[at], items[at + 1], items[at + 2]});
        if (s == kCoSay) {
          for (int k = 0; k < 3; ++k) {
            if (!items[at + k].text.empty()) continue;
            problems_.push_back({items[at].line, "COSAY: row " + std::to_string(r + 1) + " of \"" +
                                                     std::string(e.key.text) + "\" has an empty reply",
                                 false});
            if (!cosay_empty_) cosay_empty_ = static_cast<std::uint32_t>(entries.size());
            break;
          }
        }
      }
      entries.push_back(std::move(e));
      lookup.Add(items[i].text, static_cast<std::uint32_t>(entries.size() - 1));
      i += want;
    }
  };
  rows_section(kCommons, kMaxCommonsRows, commons_, commons_lookup_);
  rows_section(kCoSay, kMaxCosayRows, cosay_, cosay_lookup_);

  ScanQuestions();

  {
    const auto& items = items_[kWordEquals];
    for (std::size_t i = 0; i + 2 <= items.size(); i += 2) {
      word_equals_entries_.emplace_back(items[i], items[i + 1]);
      word_equals_[items[i].text].push_back(static_cast<std::int32_t>(word_equals_entries_.size() - 1));
    }
  }
  {
    const auto& items = items_[kContractions];
    for (std::size_t i = 0; i + 3 <= items.size(); i += 3) {
      contraction_replacements_.push_back(items[i + 2].text);
      contractions_[{items[i].text, items[i + 1].text}].push_back(
          static_cast<std::int32_t>(contraction_replacements_.size() - 1));
    }
  }
}

// QUESTIONS: a count n, the question, then n pairs. Sets the question count
// (the records kept) and the most answers of any record.
void ResponseBase::ScanQuestions() {
  const auto& items = items_[kQuestions];
  std::size_t i = 0;
  while (i < items.size()) {
    const std::size_t left = items.size() - i;
    const Item& count = items[i];
    if (!IsWholeNumber(count.text)) {
      problems_.push_back({count.line, "count \"" + platform::PrintableText(count.text) + "\" is not a number", false});
    }
    const long n = std::max(0L, ItemNumber(count.text));
    const std::size_t want = 2 + 2 * static_cast<std::size_t>(n);
    if (left < want) {
      problems_.push_back(PartialEntry(kQuestions, items[i], left, want));
      break;
    }
    QuestionEntry q{items[i], items[i + 1], {}};
    for (long k = 0; k < n; ++k) q.answers.emplace_back(items[i + 2 + 2 * k], items[i + 3 + 2 * k]);
    most_answers_ = std::max(most_answers_, static_cast<int>(n));
    questions_.push_back(std::move(q));
    i += want;
  }
}

void ResponseBase::ApplyWordEquals(std::string& word) const {
  // Each entry in file order turns A into B; follow the chain of entries
  // that apply, each strictly later than the one before.
  std::int32_t after = -1;
  for (;;) {
    const auto it = word_equals_.find(word);
    if (it == word_equals_.end()) return;
    const auto next = std::upper_bound(it->second.begin(), it->second.end(), after);
    if (next == it->second.end()) return;
    after = *next;
    word.assign(word_equals_entries_[static_cast<std::size_t>(after)].second.text);
  }
}

std::optional<std::int32_t> ResponseBase::NextContraction(std::string_view first, std::string_view second,
                                                          std::int32_t after) const {
  const auto it = contractions_.find({first, second});
  if (it == contractions_.end()) return std::nullopt;
  const auto next = std::upper_bound(it->second.begin(), it->second.end(), after);
  if (next == it->second.end()) return std::nullopt;
  return *next;
}

std::string_view ResponseBase::ContractionReplacement(std::int32_t entry) const {
  return contraction_replacements_[static_cast<std::size_t>(entry)];
}

}  // namespace gabblebox::engine
