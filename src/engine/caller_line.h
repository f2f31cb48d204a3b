#pragma once
// A completed caller line turned into capitalised words and one normalised
// text, on which all reply matching works.

#include <array>
#include <string>
#include <string_view>

namespace gabblebox::engine {

class ResponseBase;

inline constexpr int kMaxWords = 20;
using Words = std::array<std::string, kMaxWords>;  // slot 1 is words[0]

struct CallerLine {
  std::string upper_text;  // as typed, a-z made A-Z, other bytes unchanged
  bool is_question = false;
  Words words;             // only A-Z; slots past word_count are empty
  int word_count = 1;      // 1..20; a line without letters has 1 and an empty slot 1
  std::string normalised;

  bool HasWords() const { return !words[0].empty(); }
  // Word p (1-based); empty past the last slot.
  std::string_view Word(int p) const {
    return p >= 1 && p <= kMaxWords ? std::string_view(words[static_cast<std::size_t>(p - 1)]) : std::string_view();
  }
};

// Words 1..count with one blank between each two; empty slots still get
// their blank.
std::string JoinWords(const Words& words, int count, int first = 1);

// The split and the first join.
CallerLine SplitLine(std::string_view typed);

// WORDEQUALS, the fixed word rules, CONTRACTIONS, the mashing filter, and
// the second join.
void ApplyWordRules(CallerLine& line, const ResponseBase& base);

// SplitLine then, for a line with words, ApplyWordRules.
CallerLine NormaliseLine(std::string_view typed, const ResponseBase& base);

// The mashing filter for one word: true when it becomes "ASDF".
bool IsMashing(std::string_view word);

}  // namespace gabblebox::engine
