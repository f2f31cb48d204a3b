#include "engine/opening_line.h"

#include <vector>

#include "engine/reply_codes.h"
#include "engine/section_labels.h"
#include "engine/session_display.h"

namespace gabblebox::engine {

std::string ChooseOpeningLine(const ResponseBase& base, EngineState& state, platform::Random& random,
                              const OpeningCause& cause) {
  if (cause.feedback) {
    if (random.Below(2) == 0) return "Don't bother with the feedback, I'm right here.";
    if (random.Below(2) == 0) return "Tell me all about '" + AsReplyText(cause.page_reason) + "' now.";
    return "Forget the feedback, just tell me now.";
  }
  const long g = random.Whole(6);
  if (cause.emergency && g <= 3) {
    static constexpr const char* kEmergency[] = {"What's so important that you have to emergency page me?",
                                                 "Yeah; whatdya want?", "YES? WHAT IS IT?!?!"};
    return kEmergency[g - 1];
  }
  const auto entry = base.CountedEntry(kOpener, random.Whole(base.EntryCount(kOpener)));
  if (entry.size() < 7) return {};
  std::vector<AnswerPair> pairs;
  for (std::size_t i = 1; i + 1 < 7; i += 2) {
    pairs.push_back({std::string(entry[i].text), std::string(entry[i + 1].text), entry[0].line});
  }
  state.pending_answers.Load(std::move(pairs));
  state.answers_pending = true;
  return std::string(entry[0].text);
}

std::string AsReplyText(std::string_view typed) {
  std::string text;
  for (char c : typed) {
    if (c != '|' && c != '~' && c != '@') text += c;
  }
  return WithoutReplyCodes(text);
}

std::string DottedLine(std::size_t length, const std::vector<std::size_t>& dots) {
  std::string line(length, ' ');
  for (std::size_t p : dots) {
    if (p >= 1 && p <= length) line[p - 1] = kSmallStarChar;
  }
  return line;
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace gabblebox::engine
