#include "engine/caller_line.h"

#include "engine/response_base.h"

namespace gabblebox::engine {
namespace {

void RemoveWord(CallerLine& line, int k) {
  for (int i = k; i < line.word_count; ++i) line.words[i - 1] = std::move(line.words[i]);
  line.words[line.word_count - 1].clear();
  --line.word_count;
}

bool WordsAre(const CallerLine& line, int p, std::string_view a, std::string_view b, std::string_view c) {
  return line.Word(p) == a && line.Word(p + 1) == b && line.Word(p + 2) == c;
}

}  // namespace

std::string JoinWords(const Words& words, int count, int first) {
  std::string text;
  for (int p = first; p <= count && p <= kMaxWords; ++p) {
    if (p > first) text += ' ';
    text += words[static_cast<std::size_t>(p - 1)];
  }
  return text;
}

CallerLine SplitLine(std::string_view typed) {
  CallerLine line;
  line.upper_text.assign(typed);
  for (char& c : line.upper_text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  line.is_question = !line.upper_text.empty() && line.upper_text.back() == '?';
  bool letter_seen = false, break_pending = false;
  for (const char c : line.upper_text) {
    if (c >= 'A' && c <= 'Z') {
      if (break_pending) {
        break_pending = false;
        if (++line.word_count == kMaxWords + 1) {
          line.word_count = kMaxWords;
          break;  // this letter and the rest of the line are dropped
        }
      }
      letter_seen = true;
      line.words[static_cast<std::size_t>(line.word_count - 1)] += c;
    } else if (c == ' ' && letter_seen) {
      break_pending = true;
    }
  }
  line.normalised = JoinWords(line.words, line.word_count);
  return line;
}

bool IsMashing(std::string_view word) {
  if (word.size() <= 10) return false;
  for (std::string_view laugh : {"HAH", "HEH", "AHH", "ARG", "AHA", "EHE"}) {
    if (word.substr(0, 3) == laugh) return false;
  }
  // Kept when the four letters before the last one are all the same.
  const std::size_t n = word.size();
  const char c = word[n - 2];
  return !(word[n - 5] == c && word[n - 4] == c && word[n - 3] == c);
}

void ApplyWordRules(CallerLine& line, const ResponseBase& base) {
  for (int p = 1; p <= line.word_count; ++p) base.ApplyWordEquals(line.words[static_cast<std::size_t>(p - 1)]);

  if (line.word_count > 1 && (line.Word(1) == "SO" || line.Word(1) == "WELL")) RemoveWord(line, 1);
  if (line.word_count > 1 && (line.Word(1) == "ITS" || line.Word(1) == "IT")) RemoveWord(line, 1);
  if (line.word_count == 3 && WordsAre(line, 1, "I", "DONT", "KNOW")) {
    line.word_count = 1;
    line.words[0] = "DUNNO";
    line.words[1].clear();
    line.words[2].clear();
  }
  if (line.word_count == 2 && line.Word(1) == "I" && line.Word(2) == "DUNNO") {
    line.word_count = 1;
    line.words[0] = "DUNNO";
    line.words[1].clear();
  }

  const int n = line.word_count;
  for (int p = 1; p <= n; ++p) {
    if (p > line.word_count) break;  // past the shrinking count: empty words match nothing
    std::string& word = line.words[static_cast<std::size_t>(p - 1)];
    if (p + 2 <= line.word_count && WordsAre(line, p, "I", "DONT", "KNOW")) {
      word = "DUNNO";
      RemoveWord(line, p + 1);
      RemoveWord(line, p + 1);
    }
    std::int32_t after = -1;
    while (p + 1 <= line.word_count) {
      const auto entry = base.NextContraction(word, line.Word(p + 1), after);
      if (!entry) break;
      word.assign(base.ContractionReplacement(*entry));
      RemoveWord(line, p + 1);
      after = *entry;
    }
    if (IsMashing(word)) word = "ASDF";
  }
  line.normalised = JoinWords(line.words, line.word_count);
}

CallerLine NormaliseLine(std::string_view typed, const ResponseBase& base) {
  CallerLine line = SplitLine(typed);
  if (line.HasWords()) ApplyWordRules(line, base);
  return line;
}

}  // namespace gabblebox::engine
