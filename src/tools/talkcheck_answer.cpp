#include "tools/talkcheck_answer.h"

#include <ostream>

#include "platform/failure.h"
#include "platform/files.h"

namespace gabblebox::tools {

using namespace gabblebox::engine;

std::unique_ptr<ResponseBase> OpenResponseBase(const std::string& dir, std::ostream& err) {
  try {
    return ResponseBase::Open(dir);
  } catch (const platform::Failure& e) {
    err << "talkcheck: " << e.what() << "\n";
    return nullptr;
  }
}

SessionAnswerer::SessionAnswerer(const ResponseBase& base, platform::Random& random, std::string dir,
                                 ReplyNames names, platform::WallTime time)
    : base_(base),
      dir_(std::move(dir)),
      names_(std::move(names)),
      time_(time),
      state_(base),
      ctx_{state_, base, random, *this} {}

LineAnswer SessionAnswerer::Answer(std::string_view typed) {
  LineAnswer answer;
  CallerLine line = SplitLine(typed);
  // Whether the line is answered is decided on the split, before the word
  // rules: a word that WORDEQUALS turns into nothing still gets a reply.
  answer.has_words = line.HasWords();
  if (answer.has_words) ApplyWordRules(line, base_);
  answer.normalised = line.normalised;
  answer.question = line.is_question;
  if (!answer.has_words || ended_) return answer;
  answer_ = &answer;
  try {
    ChooseReply(ctx_, line);
  } catch (const SessionEnd& end) {
    answer.end = end.what();
    ended_ = true;
  }
  answer_ = nullptr;
  return answer;
}

// Typed at once: the repeat check, the codes, then the row.
void SessionAnswerer::Deliver(const ChosenReply& chosen) {
  std::string text = chosen.text;
  ComputerRepeat(ctx_, text);
  text = SubstituteReplyCodes(text, names_, time_);
  if (answer_) answer_->replies.push_back({chosen.step, chosen.line, text});
  std::string upper = text;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  if (upper == "BYE") EndSession(EndCause::kByeReply);
}

void SessionAnswerer::LogFileRequest() {
  Deliver({"Really? Ok, hold on...", Step::kLogFile, 0, true});
  if (platform::PathExists(dir_ + "/chatlog.txt")) EndSession(EndCause::kChatLogShown);
  Deliver({"I couldn't find it. Sorry.", Step::kLogFile, 0, false});
}

}  // namespace gabblebox::tools
