#include "engine/caller_line.h"

#include <algorithm>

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

namespace {

// Where a letter sits on a QWERTY keyboard: its row (0 for QWERTYUIOP, 1
// for ASDFGHJKL, 2 for ZXCVBNM) and the left edge of its key in quarters of
// a key, with the rows staggered by a quarter and three quarters of a key.
struct KeyPlace {
  int row = 0;
  int x = 0;
};

KeyPlace PlaceOf(char c) {
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr int kStagger[] = {0, 1, 3};
  for (int r = 0; r < 3; ++r) {
    const std::size_t at = kRows[r].find(c);
    if (at != std::string_view::npos) return {r, kStagger[r] + 4 * static_cast<int>(at)};
  }
  return {};
}

// The same key, the key beside it on its row, or a key above or below it on
// any row (less than a key's width to the side): qwe, asd, qaz, wsx.
bool KeysTouch(char a, char b) {
  if (a == b) return true;
  const KeyPlace p = PlaceOf(a), q = PlaceOf(b);
  const int dx = p.x > q.x ? p.x - q.x : q.x - p.x;
  return p.row == q.row ? dx == 4 : dx < 4;
}

bool IsVowel(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y'; }

// The rule's five signs of mashing, for a word of capitals.
bool LooksMashed(std::string_view w) {
  const std::size_t n = w.size();
  std::size_t touching = 0, vowels = 0, consonant_run = 0, longest_run = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 < n && KeysTouch(w[i], w[i + 1])) ++touching;
    if (IsVowel(w[i])) {
      ++vowels;
      consonant_run = 0;
    } else {
      longest_run = std::max(longest_run, ++consonant_run);
    }
  }
  if (touching * 10 > (n - 1) * 9) return true;  // 1: the fingers hardly moved
  bool one_row = true;
  for (const char c : w) one_row = one_row && PlaceOf(c).row == PlaceOf(w[0]).row;
  if (one_row) return true;                      // 2: one row of the keyboard
  for (std::size_t p = 1; p <= n / 3; ++p) {     // 3: one piece over and over
    bool repeats = true;
    for (std::size_t i = 0; repeats && i + p < n; ++i) repeats = w[i] == w[i + p];
    if (repeats) return true;
  }
  if (vowels * 8 < n) return true;               // 4: almost no vowels
  return longest_run >= 7;                       // 5: a run no word has
}

}  // namespace

// Keyboard mashing becomes "ASDF" (which a reply's echo turns into random
// letters). Real words must stay words, so a word becomes "ASDF" only when
// all of these hold:
// - it has more than 10 letters (a word of 10 is never changed);
// - it does not begin with HAH, HEH, AHH, ARG, AHA or EHE (laughter and
//   growls), and the four letters before its last one are not all the same
//   letter ("Nooooooooooo!", "Yessssssssss");
// - it looks mashed, by one of five signs:
//   1. more than nine in ten of its neighbouring letter pairs are the same
//      key or keys that touch on a QWERTY keyboard: side by side on a row,
//      or one above the other on any row (QWERTYUIOPASDF, QAZWSXEDC);
//   2. every letter is on one row of the keyboard (JFKDLSAJFKDLS);
//   3. it is one piece of at most a third of its length written over and
//      over, the last time perhaps cut short (LOLOLOLOLOL, BLAHBLAHBLAH);
//   4. fewer than one letter in eight is a vowel (A, E, I, O, U or Y);
//   5. seven or more letters in a row are no vowel.
// None of the 11,466 words of 11 letters and more of an American English
// word list shows any sign (the closest: MURDERESSES, nine pairs in ten;
// TELETYPEWRITER, all but one letter on the top row; CATCHPHRASE, six
// letters without a vowel).
bool IsMashing(std::string_view word) {
  if (word.size() <= 10) return false;
  for (std::string_view laugh : {"HAH", "HEH", "AHH", "ARG", "AHA", "EHE"}) {
    if (word.substr(0, 3) == laugh) return false;
  }
  // Kept when the four letters before the last one are all the same.
  const std::size_t n = word.size();
  const char c = word[n - 2];
  if (word[n - 5] == c && word[n - 4] == c && word[n - 3] == c) return false;
  return LooksMashed(word);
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
