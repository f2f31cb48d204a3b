// talkcheck coverage: how much of what callers really type the response
// base answers with something written for it. Each caller line is answered
// alone, in a fresh session, as explain would; a line that falls to a
// generic remark, a stock answer to a question or a question of the
// engine's own is one the sysop could write an entry for.

#include <algorithm>
#include <fstream>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/choose_reply.h"
#include "engine/response_base.h"
#include "engine/text_lines.h"
#include "platform/failure.h"
#include "platform/random.h"
#include "tools/talkcheck_answer.h"
#include "tools/talkcheck_verbs.h"

namespace gabblebox::tools {
namespace {

using namespace gabblebox::engine;

// Notes the step of the first reply the cascade delivers.
class FirstStep final : public ReplyDelivery {
 public:
  void Deliver(const ChosenReply& chosen) override {
    if (!step) step = chosen.step;
  }
  void LogFileRequest() override {
    if (!step) step = Step::kLogFile;
  }
  std::optional<Step> step;
};

bool FellThrough(Step step) { return step == Step::kGeneric || step == Step::kTheAnswers || step == Step::kQuestion; }

bool StartsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

std::vector<std::string> CallerLinesOf(std::string_view text) {
  const std::vector<std::string> lines = TextLines(text);
  const bool chat_log = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find(" ***** NEW USER ENTERED ON ") != std::string::npos;
  });
  if (!chat_log) {
    std::vector<std::string> plain;
    for (const std::string& l : lines) {
      if (l.find_first_not_of(" \t") != std::string::npos) plain.push_back(l);
    }
    return plain;
  }
  // A caller's line is an entry of two lines: an empty line, then the
  // caller's name (the door's log) or "USER" (the console's) and ": ".
  std::vector<std::string> callers;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const auto colon = l.find(": ");
    if (!lines[i - 1].empty() || colon == std::string::npos || colon == 0) continue;
    if (StartsWith(l, "COMPUTER: ") || StartsWith(l, "SYSOP: ") || StartsWith(l, " ")) continue;
    callers.push_back(l.substr(colon + 2));
  }
  return callers;
}

int RunCoverage(const TalkcheckOptions& options, const std::string& file, std::ostream& out, std::ostream& err) {
  const std::unique_ptr<ResponseBase> base = OpenResponseBase(options.dir, err);
  if (!base) return 1;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    err << "talkcheck: cannot read " << file << "\n";
    return 1;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();

  struct Missed {
    int count = 0;
    Step step = Step::kGeneric;
    std::string example;
  };
  std::map<std::string, Missed> missed;  // by normalised text
  int lines = 0, answered = 0;
  platform::Random random(options.seed.value_or(1));
  for (const std::string& typed : CallerLinesOf(bytes.str())) {
    CallerLine line = SplitLine(typed);
    if (!line.HasWords()) continue;
    ++lines;
    ApplyWordRules(line, *base);
    EngineState state(*base);
    FirstStep delivery;
    EngineContext ctx{state, *base, random, delivery};
    try {
      ChooseReply(ctx, line);
    } catch (const SessionEnd&) {
      // A goodbye, or a base that ends the session: answered by what it was written for.
    } catch (const platform::Failure& e) {
      err << "talkcheck: " << e.what() << "\n";
      return 1;
    }
    if (delivery.step && FellThrough(*delivery.step)) {
      Missed& m = missed[line.normalised];
      if (m.count++ == 0) {
        m.step = *delivery.step;
        m.example = typed;
      }
    } else {
      ++answered;
    }
  }
  const double share = lines == 0 ? 0 : 100.0 * answered / lines;
  out << "answered: " << answered << " of " << lines << " lines (" << static_cast<int>(share + 0.5)
      << "%) by a step written for them\n";
  std::vector<std::pair<std::string, Missed>> rows(missed.begin(), missed.end());
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.count > b.second.count; });
  if (!rows.empty()) out << "fell through (count, step, normalised text, as typed):\n";
  for (const auto& [normalised, m] : rows) {
    out << "  " << m.count << "  " << StepName(m.step) << "  " << normalised << "  (" << m.example << ")\n";
  }
  return 0;
}

}  // namespace gabblebox::tools
