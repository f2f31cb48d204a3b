// talkcheck explain: answers caller lines as the engine would, as if every
// reply were typed to its end at once (no busy or dropped replies, markers
// left in the text and not acted on), and shows which step answered.

#include <istream>
#include <ostream>

#include "engine/response_base.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/random.h"
#include "tools/talkcheck_answer.h"
#include "tools/talkcheck_verbs.h"

namespace gabblebox::tools {

using namespace gabblebox::engine;

int RunExplain(const TalkcheckOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::unique_ptr<ResponseBase> base = OpenResponseBase(options.dir, err);
  if (!base) return 1;
  platform::SystemClock clock;
  platform::Random random = options.seed ? platform::Random(*options.seed) : platform::Random::FromTimeOfDay(clock);
  platform::WallTime time = clock.Now();
  if (options.minute_of_day) {
    time.hour = *options.minute_of_day / 60;
    time.minute = *options.minute_of_day % 60;
  }
  SessionAnswerer session(*base, random, options.dir, options.names, time);

  std::string typed;
  while (std::getline(in, typed)) {
    if (!typed.empty() && typed.back() == '\r') typed.pop_back();
    out << "> " << typed << "\n";
    LineAnswer answer;
    try {
      answer = session.Answer(typed);
    } catch (const platform::Failure& e) {
      err << "talkcheck: " << e.what() << "\n";
      return 1;
    }
    out << "normalised: " << answer.normalised << "  question: " << (answer.question ? "yes" : "no") << "\n";
    for (const AnsweredReply& reply : answer.replies) {
      out << "step: " << StepName(reply.step) << " line: " << reply.line << "\n";
      out << "reply: " << reply.text << "\n";
    }
    if (answer.end) {
      out << "end: " << *answer.end << "\n";
      return 0;
    }
  }
  return 0;
}

}  // namespace gabblebox::tools
