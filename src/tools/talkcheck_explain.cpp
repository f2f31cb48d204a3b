// talkcheck explain: answers caller lines as the engine would, as if every
// reply were typed to its end at once (no busy or dropped replies, markers
// left in the text and not acted on), and shows which step answered.

#include <istream>
#include <ostream>

#include "engine/choose_reply.h"
#include "engine/reply_codes.h"
#include "engine/response_base.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/random.h"
#include "tools/talkcheck_verbs.h"

namespace gabblebox::tools {
namespace {

using namespace gabblebox::engine;

class ExplainDelivery final : public ReplyDelivery {
 public:
  ExplainDelivery(std::ostream& out, std::string dir, engine::ReplyNames names, platform::WallTime time)
      : out_(out), dir_(std::move(dir)), names_(std::move(names)), time_(time) {}
  void Attach(EngineContext& ctx) { ctx_ = &ctx; }

  // Typed at once: the repeat check, then the row.
  void Deliver(const ChosenReply& chosen) override {
    std::string text = chosen.text;
    ComputerRepeat(*ctx_, text);
    out_ << "step: " << StepName(chosen.step) << " line: " << chosen.line << "\n";
    // The codes for names as typing puts them in; the markers stay.
    text = SubstituteReplyCodes(text, names_, time_);
    out_ << "reply: " << text << "\n";
    std::string upper = text;
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    if (upper == "BYE") EndSession(EndCause::kByeReply);
  }

  void LogFileRequest() override {
    Deliver({"Really? Ok, hold on...", Step::kLogFile, 0, true});
    if (platform::PathExists(dir_ + "/chatlog.txt")) EndSession(EndCause::kChatLogShown);
    Deliver({"I couldn't find it. Sorry.", Step::kLogFile, 0, false});
  }

 private:
  std::ostream& out_;
  std::string dir_;
  engine::ReplyNames names_;
  platform::WallTime time_;
  EngineContext* ctx_ = nullptr;
};

}  // namespace

int RunExplain(const TalkcheckOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
  std::unique_ptr<ResponseBase> base;
  try {
    base = ResponseBase::Open(options.dir);
  } catch (const platform::Failure& e) {
    err << "talkcheck: " << e.what() << "\n";
    return 1;
  }
  platform::SystemClock clock;
  platform::Random random = options.seed ? platform::Random(*options.seed) : platform::Random::FromTimeOfDay(clock);
  EngineState state(*base);
  platform::WallTime time = clock.Now();
  if (options.minute_of_day) {
    time.hour = *options.minute_of_day / 60;
    time.minute = *options.minute_of_day % 60;
  }
  ExplainDelivery delivery(out, options.dir, options.names, time);
  EngineContext ctx{state, *base, random, delivery};
  delivery.Attach(ctx);

  std::string typed;
  while (std::getline(in, typed)) {
    if (!typed.empty() && typed.back() == '\r') typed.pop_back();
    CallerLine line = SplitLine(typed);
    out << "> " << typed << "\n";
    // Whether the line is answered is decided on the split, before the word
    // rules: a word that WORDEQUALS turns into nothing still gets a reply.
    const bool has_words = line.HasWords();
    if (has_words) ApplyWordRules(line, *base);
    out << "normalised: " << line.normalised << "  question: " << (line.is_question ? "yes" : "no") << "\n";
    if (!has_words) continue;
    try {
      ChooseReply(ctx, line);
    } catch (const SessionEnd& end) {
      out << "end: " << end.what() << "\n";
      return 0;
    } catch (const platform::Failure& e) {
      err << "talkcheck: " << e.what() << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace gabblebox::tools
