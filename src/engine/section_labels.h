#pragma once
// The 26 sections of talk.dat, numbered in the order they must appear.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace gabblebox::engine {

enum Section : int {
  kOneWord, kTwoWord, kThreeWord, kFourWord, kFiveWord, kMoreWords, kWaitFor,
  kCommons, kLeftPart, kBye, kWordBusy, kOpener, kForgot, kBeforeNone,
  kQuestions, kSay, kCoSay, kTheAnswers, kLetter1, kLetter2, kGenericWords,
  kRepeatWordsUser, kRepeatWordsComp, kAdmit, kContractions, kWordEquals,
};
inline constexpr int kSectionCount = 26;

inline constexpr std::array<std::string_view, kSectionCount> kSectionLabels = {
    "ONEWORD:", "TWOWORD:", "THREEWORD:", "FOURWORD:", "FIVEWORD:", "MOREWORDS:",
    "WAITFOR:", "COMMONS:", "LEFTPART:", "BYE:", "WORDBUSY:", "OPENER:",
    "FORGOT:", "BEFORENONE:", "QUESTIONS:", "SAY:", "COSAY:", "THEANSWERS:",
    "LETTER1:", "LETTER2:", "GENERICWORDS:", "REPEATWORDSUSER:",
    "REPEATWORDSCOMP:", "ADMIT:", "CONTRACTIONS:", "WORDEQUALS:",
};

// The section whose label the item is, in any letter case.
std::optional<int> LabelNumber(std::string_view item);

// The optional section after the 26: words turned round in an echoed rest
// ("MY" to "YOUR"). talk.loc does not index it: it is found by reading on
// after WORDEQUALS:'s "-end-", so an index and a base written without it
// keep working.
inline constexpr std::string_view kPersonLabel = "PERSON:";
bool IsPersonLabel(std::string_view item);

// The section's label in double quotes, as problem messages name it.
std::string QuotedLabel(int section);

}  // namespace gabblebox::engine
