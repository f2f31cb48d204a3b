#include "engine/choose_reply.h"

#include "engine/fill_rest.h"
#include "platform/random.h"

namespace gabblebox::engine {
namespace {

constexpr std::string_view kOutOfRepeats = "I've run out of repeat responses!";

std::string Text(const Item& item) { return std::string(item.text); }

AnswerPair Pair(const Item& key, std::string reply) { return {Text(key), std::move(reply), key.line}; }

void Deliver(EngineContext& ctx, std::string text, Step step, int line,
             std::optional<std::vector<AnswerPair>> pairs = std::nullopt, bool type_directly = false) {
  if (pairs) {
    for (AnswerPair& p : *pairs) p.line = line;
    ctx.state.pending_answers.Load(std::move(*pairs));
    ctx.state.answers_pending = true;
  } else {
    ctx.state.answers_pending = false;
  }
  ctx.state.reply = text;
  ctx.delivery.Deliver(ChosenReply{std::move(text), step, line, type_directly});
}

// A random entry (1..count) of a counted section; empty when the section has
// none (a base with an empty counted section does not open).
std::span<const Item> RandomEntry(EngineContext& ctx, int section) {
  return ctx.base.CountedEntry(section, ctx.random.Whole(ctx.base.EntryCount(section)));
}

// One of three alternatives at random.
const Item& OneOfThree(EngineContext& ctx, const std::array<Item, 3>& row) {
  return row[static_cast<std::size_t>(ctx.random.Whole(3) - 1)];
}

// computer_repeats goes up by one; the replacement reply, or the out-of-
// repeats text in admission mode; outside it, running out ends the session.
std::string AdvanceComputerRepeats(EngineContext& ctx) {
  ++ctx.state.computer_repeats;
  if (ctx.state.computer_repeats > ctx.base.EntryCount(kRepeatWordsComp)) {
    if (!ctx.state.admitted) ctx.delivery.EndSession(EndCause::kOutOfComputerRepeats);
    return std::string(kOutOfRepeats);
  }
  const auto entry = ctx.base.CountedEntry(kRepeatWordsComp, ctx.state.computer_repeats);
  return Text(entry[static_cast<std::size_t>(ctx.random.Whole(3) - 1)]);
}

bool PendingAnswer(EngineContext& ctx, const CallerLine& line) {
  EngineState& st = ctx.state;
  if (!st.answers_pending) return false;
  st.answers_pending = false;
  const AnswerPair* match = nullptr;
  for (std::size_t i = 0; i < st.pending_answers.loaded; ++i) {
    if (st.pending_answers.slots[i].key == line.normalised) match = &st.pending_answers.slots[i];
  }
  std::optional<AnswerPair> answer;
  if (match) answer = *match;
  st.pending_answers.Clear();
  if (!answer) return false;
  Deliver(ctx, std::move(answer->reply), Step::kPending, answer->line);
  return true;
}

bool CommonsAndRepeats(EngineContext& ctx, const CallerLine& line, int m) {
  if (const auto e = ctx.base.CommonsLookup().FindEqual(line.normalised)) {
    const RowsEntry& entry = ctx.base.Commons()[*e];
    ++m;
    if (m <= static_cast<int>(entry.rows.size())) {
      Deliver(ctx, Text(OneOfThree(ctx, entry.rows[static_cast<std::size_t>(m - 1)])), Step::kCommons,
              entry.key.line);
      return true;
    }
  }
  if (m < 2) return false;
  const int k = m - 1;
  if (k > ctx.base.EntryCount(kRepeatWordsUser)) {
    if (!ctx.state.admitted) ctx.delivery.EndSession(EndCause::kOutOfCallerRepeats);
    Deliver(ctx, std::string(kOutOfRepeats), Step::kRepeat, 0, std::nullopt, true);
    return true;
  }
  const auto entry = ctx.base.CountedEntry(kRepeatWordsUser, k);
  const Item& reply = entry[static_cast<std::size_t>(ctx.random.Whole(3) - 1)];
  Deliver(ctx, Text(reply), Step::kRepeat, entry[0].line);
  return true;
}

bool WordCountSections(EngineContext& ctx, const CallerLine& line) {
  if (line.word_count == 1 && line.Word(1) == "BYE") {
    const auto entry = RandomEntry(ctx, kBye);
    if (!entry.empty()) Deliver(ctx, Text(entry[0]), Step::kBye, entry[0].line);
  }
  const int section = kOneWord + (line.word_count < 6 ? line.word_count - 1 : 5);
  const auto e = ctx.base.KeyedLookup(section).FindEqual(line.normalised);
  if (!e) return false;
  const KeyedEntry& entry = ctx.base.Keyed(section)[*e];
  Deliver(ctx, Text(entry.reply), Step::kWordCount, entry.key.line,
          std::vector<AnswerPair>{Pair(entry.answer_key, Text(entry.answer_reply))});
  return true;
}

bool LeftPart(EngineContext& ctx, const CallerLine& line) {
  const auto e = ctx.base.LeftPartLookup().FindFirstPrefix(line.normalised);
  if (!e) return false;
  const LeftPartEntry& entry = ctx.base.LeftPart()[*e];
  const Alternative& alt = entry.alternatives[static_cast<std::size_t>(ctx.random.Whole(3) - 1)];
  const std::string rest = EchoedRest(line.normalised, entry.key.text.size(), ctx.base);
  std::string reply = FillRest(alt.reply.text, rest, ctx.random);
  std::string answer = FillRest(alt.answer_reply.text, rest, ctx.random);
  Deliver(ctx, std::move(reply), Step::kLeftPart, entry.key.line,
          std::vector<AnswerPair>{Pair(alt.answer_key, std::move(answer))});
  return true;
}

bool WaitFor(EngineContext& ctx, const CallerLine& line) {
  const auto e = ctx.base.KeyedLookup(kWaitFor).FindFirstPrefix(line.normalised);
  if (!e) return false;
  const KeyedEntry& entry = ctx.base.Keyed(kWaitFor)[*e];
  ctx.state.idle_interval *= 7;
  Deliver(ctx, Text(entry.reply), Step::kWaitFor, entry.key.line,
          std::vector<AnswerPair>{Pair(entry.answer_key, Text(entry.answer_reply))});
  return true;
}

bool CoSay(EngineContext& ctx, const CallerLine& line) {
  const auto empty_reply = ctx.base.FirstCoSayWithEmptyReply();
  for (int p = line.word_count; p >= 1; --p) {
    const auto e = ctx.base.CoSayLookup().FindEqual(line.Word(p));
    // Every row read on the way is checked: the scan reads up to the
    // matching entry, or the whole section when nothing matches.
    if (empty_reply && (!e || *e >= *empty_reply)) ctx.delivery.EndSession(EndCause::kEmptyCoSayReply);
    if (!e) continue;
    const RowsEntry& entry = ctx.base.CoSay()[*e];
    EngineState& st = ctx.state;
    if (entry.key.text == st.cosay_key) ++st.cosay_run;
    else st.cosay_run = 1;
    if (st.cosay_run > static_cast<int>(entry.rows.size())) return false;
    st.cosay_key = Text(entry.key);
    Deliver(ctx, Text(OneOfThree(ctx, entry.rows[static_cast<std::size_t>(st.cosay_run - 1)])), Step::kCoSay,
            entry.key.line);
    return true;
  }
  return false;
}

bool Say(EngineContext& ctx, const CallerLine& line) {
  for (int p = 1; p <= line.word_count + 1; ++p) {
    const std::string t = p == 1 ? line.normalised : JoinWords(line.words, line.word_count, p);
    const auto e = ctx.base.SayLookup().FindFirstPrefix(t, line.Word(p).size());
    if (!e) continue;
    const SayEntry& entry = ctx.base.Say()[*e];
    Deliver(ctx, Text(line.is_question ? entry.question_reply : entry.statement_reply), Step::kSay,
            entry.key.line);
    return true;
  }
  return false;
}

bool CountedReply(EngineContext& ctx, int section, Step step, bool with_pair) {
  const auto entry = RandomEntry(ctx, section);
  if (entry.empty()) return false;
  if (with_pair) {
    Deliver(ctx, Text(entry[0]), step, entry[0].line,
            std::vector<AnswerPair>{Pair(entry[1], Text(entry[2]))});
  } else {
    Deliver(ctx, Text(entry[0]), step, entry[0].line);
  }
  return true;
}

bool OwnQuestion(EngineContext& ctx) {
  if (ctx.random.Below(3) != 0) return false;
  if (ctx.state.questions_exhausted) {
    AdvanceComputerRepeats(ctx);  // only the count and its ending matter
    return false;
  }
  const QuestionEntry* q = AskQuestion(ctx);
  if (!q) {
    ctx.state.questions_exhausted = true;
    return false;
  }
  std::vector<AnswerPair> pairs;
  for (const auto& [key, reply] : q->answers) pairs.push_back(Pair(key, Text(reply)));
  Deliver(ctx, ctx.state.lead_in + Text(q->question), Step::kQuestion, q->count.line, std::move(pairs));
  return true;
}

}  // namespace

const char* StepName(Step step) {
  switch (step) {
    case Step::kPending: return "pending";
    case Step::kCommons: return "commons";
    case Step::kRepeat: return "repeat";
    case Step::kBye: return "bye";
    case Step::kWordCount: return "wordcount";
    case Step::kLogFile: return "logfile";
    case Step::kLeftPart: return "leftpart";
    case Step::kWaitFor: return "waitfor";
    case Step::kCoSay: return "cosay";
    case Step::kSay: return "say";
    case Step::kTheAnswers: return "theanswers";
    case Step::kLetter: return "letter";
    case Step::kQuestion: return "question";
    case Step::kGeneric: return "generic";
  }
  return "?";
}

void ChooseReply(EngineContext& ctx, const CallerLine& line) {
  EngineState& st = ctx.state;
  if (PendingAnswer(ctx, line)) return;

  const int m = st.line_history.Count(line.normalised);
  st.line_history.Push(line.normalised);
  if (CommonsAndRepeats(ctx, line, m)) return;

  if (WordCountSections(ctx, line)) return;

  if (line.normalised == st.log_file_request) {
    ctx.delivery.LogFileRequest();
    return;
  }
  if (LeftPart(ctx, line)) return;
  if (WaitFor(ctx, line)) return;

  const auto lead = RandomEntry(ctx, kBeforeNone);
  st.lead_in = (lead.empty() ? std::string() : Text(lead[0])) + " ";

  if (CoSay(ctx, line)) return;
  if (Say(ctx, line)) return;
  if (line.is_question && CountedReply(ctx, kTheAnswers, Step::kTheAnswers, false)) return;
  if (line.normalised.size() == 1 && CountedReply(ctx, kLetter1, Step::kLetter, true)) return;
  if (line.normalised.size() == 2 && CountedReply(ctx, kLetter2, Step::kLetter, true)) return;
  if (OwnQuestion(ctx)) return;
  const auto entry = RandomEntry(ctx, kGenericWords);
  if (entry.empty()) return;
  Deliver(ctx, Text(entry[0]), Step::kGeneric, entry[0].line,
          std::vector<AnswerPair>{Pair(entry[1], Text(entry[2])), Pair(entry[3], Text(entry[4]))});
}

void ComputerRepeat(EngineContext& ctx, std::string& reply) {
  if (ctx.state.reply_history.Count(reply) != 0) reply = AdvanceComputerRepeats(ctx);
  ctx.state.reply_history.Push(reply);
}

const QuestionEntry* AskQuestion(EngineContext& ctx) {
  const int total = ctx.base.question_count();
  if (total == 0) return nullptr;
  const long s = ctx.random.Whole(total);
  // The last unasked entry of the order s+1..T, 1..s: s itself, else the
  // nearest before it, going round.
  for (long k = 0; k < total; ++k) {
    const long r = ((s - 1 - k) % total + total) % total;  // 0-based
    if (!ctx.state.question_asked[static_cast<std::size_t>(r)]) {
      ctx.state.question_asked[static_cast<std::size_t>(r)] = true;
      return &ctx.base.Questions()[static_cast<std::size_t>(r)];
    }
  }
  return nullptr;
}

}  // namespace gabblebox::engine
