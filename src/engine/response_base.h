#pragma once
// The open response base: talk.dat held in memory, its index, and every
// section parsed once into entries in file order. The engine's choices are
// the same as reading each section from its start in the file: "first entry
// in file order" and "entry number r" are kept exactly.
//
// To read a section as the file has it (FORGOT, WORDBUSY, ADMIT, ...),
// Section(s) gives its items up to, not including, "-end-".
//
// After the 26 sections the base may hold PERSON:, pairs of (words,
// replacement) that turn the persons of an echoed rest round. It is the
// first "PERSON:" item after WORDEQUALS:'s "-end-" (talk.loc does not index
// it), so bases and indexes written without it read as before.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/item_reader.h"
#include "engine/key_lookup.h"
#include "engine/section_index.h"
#include "engine/section_labels.h"

namespace gabblebox::engine {

// Entries of ONEWORD .. MOREWORDS and WAITFOR.
struct KeyedEntry {
  Item key, reply, answer_key, answer_reply;
};
// One of the three alternatives of a LEFTPART entry.
struct Alternative {
  Item reply, answer_key, answer_reply;
};
struct LeftPartEntry {
  Item key;
  std::array<Alternative, 3> alternatives;
};
// COMMONS and COSAY: a key and rows of three alternative replies.
struct RowsEntry {
  Item key;
  std::vector<std::array<Item, 3>> rows;
};
struct SayEntry {
  Item key, statement_reply, question_reply;
};
struct QuestionEntry {
  Item count, question;
  std::vector<std::pair<Item, Item>> answers;  // (answer keyword, answer reply)
};

// Something wrong in talk.dat. A fatal problem stops the door from using the
// base; the others are left as the engine reads them (talkcheck reports all).
struct Problem {
  int line = 0;
  std::string message;
  bool fatal = true;
};

// Where each section starts; nullopt for a label that is missing.
using SectionStarts = std::array<std::optional<std::size_t>, kSectionCount>;

class ResponseBase {
 public:
  // Longest item the engine takes; a longer one is a fatal problem.
  static constexpr std::size_t kMaxItem = 255;
  static constexpr int kMaxCommonsRows = 10;
  static constexpr int kMaxCosayRows = 20;

  // Opens dir/talk.dat as the door does: loads (and when needed rebuilds)
  // dir/talk.loc, counts the entries and scans the questions. Throws
  // ResponseBaseError naming the file, line and problem on the first fatal
  // problem.
  static std::unique_ptr<ResponseBase> Open(const std::string& dir);

  // Parses talk.dat's bytes with the given section starts; never throws.
  // problems() lists everything found, fatal or not.
  static std::unique_ptr<ResponseBase> Parse(std::string dat, const SectionStarts& starts);

  ResponseBase(const ResponseBase&) = delete;
  ResponseBase& operator=(const ResponseBase&) = delete;

  std::string_view bytes() const { return *bytes_; }
  const std::vector<Problem>& problems() const { return problems_; }
  const Problem* FirstFatalProblem() const;

  // A section's items up to "-end-", as reading it from its start would give.
  std::span<const Item> Section(int section) const { return items_[section]; }
  // Whole entries of `items_per_entry` items before "-end-".
  int CountEntries(int section, int items_per_entry) const;
  // The count made at start-up for a counted section (BYE, WORDBUSY, ...).
  int EntryCount(int section) const { return entry_count_[section]; }
  // Entry number r (1-based) of a counted section: its items.
  std::span<const Item> CountedEntry(int section, long r) const;

  // Exact and prefix matches (first entry in file order), per section.
  const std::vector<KeyedEntry>& Keyed(int section) const { return keyed_[section]; }
  const KeyLookup& KeyedLookup(int section) const { return keyed_lookup_[section]; }
  const std::vector<LeftPartEntry>& LeftPart() const { return left_part_; }
  const KeyLookup& LeftPartLookup() const { return left_part_lookup_; }
  const std::vector<RowsEntry>& Commons() const { return commons_; }
  const KeyLookup& CommonsLookup() const { return commons_lookup_; }
  const std::vector<RowsEntry>& CoSay() const { return cosay_; }
  const KeyLookup& CoSayLookup() const { return cosay_lookup_; }
  // Index of the first COSAY entry with a row that has an empty reply.
  std::optional<std::uint32_t> FirstCoSayWithEmptyReply() const { return cosay_empty_; }
  const std::vector<SayEntry>& Say() const { return say_; }
  const KeyLookup& SayLookup() const { return say_lookup_; }
  const std::vector<QuestionEntry>& Questions() const { return questions_; }

  // Entries of any section as the engine takes them (ADMIT: its items).
  int SectionEntries(int section) const;
  // Items of one entry of a section with fixed-size entries; 0 for COMMONS,
  // QUESTIONS, COSAY and ADMIT, whose entries have no fixed size.
  static int ItemsPerEntry(int section);

  int question_count() const { return static_cast<int>(questions_.size()); }
  int most_answers() const { return most_answers_; }

  // WORDEQUALS applied to one word: every entry in file order, each seeing
  // the result of the ones before.
  void ApplyWordEquals(std::string& word) const;
  // The first CONTRACTIONS entry after entry `after` (-1 for all) whose
  // words are (first, second): its index, or nullopt.
  std::optional<std::int32_t> NextContraction(std::string_view first, std::string_view second,
                                              std::int32_t after) const;
  std::string_view ContractionReplacement(std::int32_t entry) const;

  // PERSON:, the optional section after WORDEQUALS: (see kPersonLabel).
  bool HasPersonSection() const { return person_label_line_.has_value(); }
  std::span<const Item> PersonSection() const { return person_items_; }
  int PersonEntries() const { return static_cast<int>(person_items_.size() / 2); }
  // The replacement of the first entry whose words are exactly `words`.
  std::optional<std::string_view> PersonReplacement(std::string_view words) const;
  // The most words of any entry's key (0 without entries).
  int PersonKeyWords() const { return person_key_words_; }

 private:
  ResponseBase() = default;
  void ParseSections(const SectionStarts& starts);
  void BuildTables();
  void ScanQuestions();
  void BuildPersonTable();
  bool ReadSection(ItemReader& reader, const std::string& label, int label_line, std::vector<Item>& items);

  std::unique_ptr<const std::string> bytes_;
  std::array<std::vector<Item>, kSectionCount> items_;
  std::array<int, kSectionCount> entry_count_{};
  std::array<int, kSectionCount> label_line_{};
  std::vector<Problem> problems_;

  std::array<std::vector<KeyedEntry>, kSectionCount> keyed_;
  std::array<KeyLookup, kSectionCount> keyed_lookup_;
  std::vector<LeftPartEntry> left_part_;
  KeyLookup left_part_lookup_;
  std::vector<RowsEntry> commons_, cosay_;
  KeyLookup commons_lookup_, cosay_lookup_;
  std::optional<std::uint32_t> cosay_empty_;
  std::vector<SayEntry> say_;
  KeyLookup say_lookup_;
  std::vector<QuestionEntry> questions_;
  int most_answers_ = 0;

  std::unordered_map<std::string_view, std::vector<std::int32_t>> word_equals_;
  std::vector<std::pair<Item, Item>> word_equals_entries_;
  struct PairHash {
    std::size_t operator()(const std::pair<std::string_view, std::string_view>& p) const {
      return std::hash<std::string_view>()(p.first) * 31 + std::hash<std::string_view>()(p.second);
    }
  };
  std::unordered_map<std::pair<std::string_view, std::string_view>, std::vector<std::int32_t>, PairHash>
      contractions_;
  std::vector<std::string_view> contraction_replacements_;

  std::optional<int> person_label_line_;
  std::vector<Item> person_items_;
  struct PersonEntry {
    std::string_view replacement;
    int line = 0;
  };
  std::unordered_map<std::string_view, PersonEntry> person_;
  int person_key_words_ = 0;
};

}  // namespace gabblebox::engine
