// talkcheck typing: how the pretended sysop types with the directory's
// speeds.dat and key.lst. Types replies of GENERICWORDS, THEANSWERS and
// OPENER in virtual time into a screen nobody sees, with no caller keys,
// and prints the speed and the typo rates.

#include <iomanip>
#include <ostream>

#include "engine/chat_surface.h"
#include "engine/conversation.h"
#include "engine/response_base.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/random.h"
#include "tools/talkcheck_verbs.h"

namespace gabblebox::tools {
namespace {

using namespace gabblebox::engine;

// Every reply text of the three sections, markers taken out: the tool
// measures typing, not hang-ups or the admission.
std::vector<std::string> Replies(const ResponseBase& base) {
  std::vector<std::string> replies;
  const std::pair<int, std::size_t> sections[] = {{kGenericWords, 5}, {kTheAnswers, 1}, {kOpener, 7}};
  for (const auto& [section, size] : sections) {
    const auto items = base.Section(section);
    for (std::size_t i = 0; i < items.size(); i += size) {
      std::string text;
      for (const char c : items[i].text) {
        if (c != '~' && c != '@' && c != '|') text += c;
      }
      if (!text.empty()) replies.push_back(std::move(text));
    }
  }
  return replies;
}

double Percent(double part, double whole) { return whole > 0 ? 100 * part / whole : 0; }

}  // namespace

int RunTyping(const TalkcheckOptions& options, std::ostream& out, std::ostream& err) {
  std::unique_ptr<ResponseBase> base;
  ConversationSetup setup;
  try {
    base = ResponseBase::Open(options.dir);
    setup = LoadTypingFiles(options.dir);
  } catch (const platform::Failure& e) {
    err << "talkcheck: " << e.what() << "\n";
    return 1;
  }
  const std::vector<std::string> replies = Replies(*base);
  if (replies.empty()) {
    err << "talkcheck: no replies in GENERICWORDS, THEANSWERS or OPENER\n";
    return 1;
  }
  platform::FakeClock clock;
  platform::Random random = options.seed ? platform::Random(*options.seed) : platform::Random::FromTimeOfDay(clock);
  UnwatchedSurface surface(clock);
  EngineState state(*base);
  Conversation conversation(state, *base, random, clock, surface, std::move(setup));

  const platform::MonoTime start = clock.Monotonic();
  long typed = 0, characters = 0;
  for (; typed < options.replies; ++typed) {
    std::string text = replies[static_cast<std::size_t>(random.Below(static_cast<long>(replies.size())))];
    state.reply_history = ReplyHistory();  // every reply as chosen, never a repeat reply
    state.reply = text;
    characters += static_cast<long>(text.size());
    try {
      conversation.TypeReply(std::move(text));
    } catch (const SessionEnd&) {  // a reply of "bye"
      ++typed;
      break;
    }
  }
  const TypingTally& tally = conversation.tally();
  const double total_s = platform::Seconds(clock.Monotonic() - start).count();
  const double typing_s = total_s - tally.thinking.count();
  out << std::fixed << std::setprecision(2);
  out << "replies: " << typed << "\n";
  out << "characters: " << characters << "\n";
  out << "keys: " << tally.keys << "\n";
  out << "wpm: " << (typing_s > 0 ? characters / 5.0 / (typing_s / 60) : 0) << "\n";
  out << "mean_key_interval_ms: " << (tally.keys > 0 ? 1000 * typing_s / static_cast<double>(tally.keys) : 0) << "\n";
  out << "typo_rate_percent: " << Percent(static_cast<double>(tally.wrong), static_cast<double>(characters)) << "\n";
  out << "backspace_percent: " << Percent(static_cast<double>(tally.backspaces), static_cast<double>(tally.keys))
      << "\n";
  out << "uncorrected_percent: "
      << Percent(static_cast<double>(tally.wrong - tally.backspaces), static_cast<double>(characters)) << "\n";
  out << "mean_thinking_s: " << (typed > 0 ? tally.thinking.count() / static_cast<double>(typed) : 0) << "\n";
  return 0;
}

}  // namespace gabblebox::tools
