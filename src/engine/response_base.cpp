#include "engine/response_base.h"

#include <algorithm>
#include <cerrno>

#include "engine/reply_codes.h"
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
Problem PartialEntry(const Item& first, std::string_view label, std::size_t have, std::size_t want) {
  return {first.line,
          "section \"" + std::string(label) + "\" ends with a partial entry (" + std::to_string(have) + " of " +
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

// Reads one section's items from `reader` (just after its label) up to its
// "-end-" into `items`. False when the section has no "-end-": the file ends,
// or a label comes first (reading on would take the next section's entries
// as this one's).
bool ResponseBase::ReadSection(ItemReader& reader, const std::string& label, int label_line,
                               std::vector<Item>& items) {
  Item item;
  while (reader.Next(item)) {
    if (item.text == kEnd) return true;
    const auto next = LabelNumber(item.text);
    if (next || IsPersonLabel(item.text)) {
      const std::string next_label = next ? QuotedLabel(*next) : "\"" + std::string(kPersonLabel) + "\"";
      problems_.push_back({label_line, "section " + label + " has no \"-end-\" before " + next_label});
      return false;
    }
    if (item.text.size() > kMaxItem) {
      problems_.push_back({item.line, "item of " + std::to_string(item.text.size()) + " characters is longer than " +
                                          std::to_string(kMaxItem)});
    }
    items.push_back(item);
  }
  problems_.push_back({label_line, "section " + label + " has no \"-end-\""});
  return false;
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
  // Where each section's reading stopped: the byte and line after its "-end-".
  struct Stop {
    std::size_t at = 0;
    int line = 1;
  };
  std::array<std::optional<Stop>, kSectionCount> stops;
  for (int s = 0; s < kSectionCount; ++s) {
    if (!starts[s]) continue;
    const std::size_t start = std::min(*starts[s], dat.size());
    label_line_[s] = lines[2 * s + 1];
    ItemReader reader(dat, start, lines[2 * s]);
    if (ReadSection(reader, QuotedLabel(s), label_line_[s], items_[s])) stops[s] = Stop{reader.position(), reader.line()};
  }

  // PERSON: is the first "PERSON:" item after WORDEQUALS:'s "-end-"; the
  // text between them is ignored like the text between two sections.
  const std::string person = "\"" + std::string(kPersonLabel) + "\"";
  if (stops[kWordEquals]) {
    ItemReader reader(dat, stops[kWordEquals]->at, stops[kWordEquals]->line);
    Item item;
    while (reader.Next(item)) {
      if (!IsPersonLabel(item.text)) continue;
      if (!person_label_line_) {
        person_label_line_ = item.line;
        if (!ReadSection(reader, person, item.line, person_items_)) break;
      } else {
        problems_.push_back({item.line, "label " + person + " repeated (first at line " +
                                            std::to_string(*person_label_line_) + "); this one is not read",
                             false});
      }
    }
  }
  // A "PERSON:" label anywhere else stands in ignored text: say so.
  std::vector<int> order;
  for (int s = 0; s < kSectionCount; ++s) {
    if (starts[s]) order.push_back(s);
  }
  std::sort(order.begin(), order.end(), [&](int a, int b) { return *starts[a] < *starts[b]; });
  Stop gap;  // the text before the first label, then after each "-end-"
  for (const int s : order) {
    const std::size_t label_end = std::min(*starts[s], dat.size());
    if (gap.at < label_end) {
      ItemReader reader(dat, gap.at, gap.line);
      Item item;
      while (reader.Next(item) && item.next < label_end) {
        if (IsPersonLabel(item.text)) {
          problems_.push_back({item.line, "label " + person + " is read only after " + QuotedLabel(kWordEquals) +
                                              "'s \"-end-\"; this one is not read",
                               false});
        }
      }
    }
    if (!stops[s]) break;  // no "-end-": where the next gap begins is unknown
    gap = *stops[s];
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

int ResponseBase::ItemsPerEntry(int section) { return kItemsPerEntry[section]; }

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
    problems_.push_back(PartialEntry(first, kSectionLabels[s], have, want));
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
  BuildPersonTable();
  // A misspelt code for a name would be typed to the caller as it stands.
  auto check_codes = [&](std::span<const Item> items) {
    for (const Item& item : items) {
      if (item.text.find('{') == std::string_view::npos) continue;
      for (const std::string& code : UnknownReplyCodes(item.text)) {
        problems_.push_back({item.line,
                             "\"" + platform::PrintableText(code) +
                                 "\" is no reply code ({CALLER}, {BOARD}, {SYSOP}, {DAYPART}): it is typed as it stands",
                             false});
      }
    }
  };
  for (int s = 0; s < kSectionCount; ++s) check_codes(items_[s]);
  check_codes(person_items_);
  {
    const auto& items = items_[kContractions];
    for (std::size_t i = 0; i + 3 <= items.size(); i += 3) {
      contraction_replacements_.push_back(items[i + 2].text);
      contractions_[{items[i].text, items[i + 1].text}].push_back(
          static_cast<std::int32_t>(contraction_replacements_.size() - 1));
    }
  }
}

// PERSON: pairs of (words, replacement). The words are what the caller's
// line holds after normalising: capitals A to Z, one blank between words.
void ResponseBase::BuildPersonTable() {
  const auto& items = person_items_;
  if (items.size() % 2 != 0) problems_.push_back(PartialEntry(items.back(), kPersonLabel, 1, 2));
  for (std::size_t i = 0; i + 2 <= items.size(); i += 2) {
    const Item& words = items[i];
    bool plain = !words.text.empty() && words.text.front() != ' ' && words.text.back() != ' ';
    int count = 1;
    for (std::size_t k = 0; plain && k < words.text.size(); ++k) {
      const char c = words.text[k];
      if (c == ' ') {
        ++count;
        plain = words.text[k - 1] != ' ';
      } else {
        plain = c >= 'A' && c <= 'Z';
      }
    }
    if (!plain) {
      problems_.push_back({words.line, "PERSON: \"" + platform::PrintableText(words.text) +
                                           "\" never matches: write the words in capitals A to Z, one blank apart",
                           false});
      continue;
    }
    const auto [it, added] = person_.emplace(words.text, PersonEntry{items[i + 1].text, words.line});
    if (!added) {
      problems_.push_back({words.line, "PERSON: \"" + std::string(words.text) + "\" repeated (first at line " +
                                           std::to_string(it->second.line) + "); the first is used",
                           false});
      continue;
    }
    person_key_words_ = std::max(person_key_words_, count);
  }
}

std::optional<std::string_view> ResponseBase::PersonReplacement(std::string_view words) const {
  const auto it = person_.find(words);
  if (it == person_.end()) return std::nullopt;
  return it->second.replacement;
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
      problems_.push_back(PartialEntry(items[i], kSectionLabels[kQuestions], left, want));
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
