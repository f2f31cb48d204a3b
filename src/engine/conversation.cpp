// The conversation's control: which caller lines are answered and how,
// busy replies, idle prompts, the admission, the log-file request and the
// session's end.

#include "engine/conversation.h"

#include "platform/random.h"

namespace gabblebox::engine {

ConversationSetup LoadTypingFiles(const std::string& dir) {
  ConversationSetup setup;
  setup.profile = MakeTypingProfile(ReadTypingSettings(dir));
  setup.keys = ReadNeighbourKeys(dir);
  return setup;
}

Conversation::Conversation(EngineState& state, const ResponseBase& base, platform::Random& random,
                           const platform::Clock& clock, ChatSurface& surface, ConversationSetup setup)
    : state_(state),
      base_(base),
      random_(random),
      clock_(clock),
      surface_(surface),
      setup_(std::move(setup)),
      ctx_{state, base, random, *this} {
  state_.log_file_request = setup_.flavour.log_file_request;
  state_.last_activity = clock_.Monotonic();
}

void Conversation::Deliver(const ChosenReply& reply) {
  if (state_.typing && !reply.type_directly) {
    BusyReply(reply.text);
  } else {
    TypeReply(reply.text);
  }
}

void Conversation::OnCallerKey(CallerKeyKind key) {
  EngineState& st = state_;
  st.key_typed = key == CallerKeyKind::kKey;
  if (key == CallerKeyKind::kEnterOnEmptyLine) return;
  st.last_activity = clock_.Monotonic();
  st.idle_prompts = 0;
  if (key == CallerKeyKind::kEnter) st.line_entered = true;
}

void Conversation::RestartIdleTime() { state_.last_activity = clock_.Monotonic(); }

void Conversation::OnCallerLine(std::string_view typed) {
  EngineState& st = state_;
  CallerLine line = SplitLine(typed);
  if (!line.HasWords() || lines_.size() >= kMaxNestedLines) {
    st.line_entered = false;
    return;
  }
  // The reply whose wait is running the key step stops: dropped if it is
  // still thinking, cut short if it is being typed.
  ReplyFrame* in_progress = replies_.empty() ? nullptr : replies_.back();
  const bool was_typed = in_progress && !in_progress->thinking && st.typing;
  if (in_progress) in_progress->cut_short = true;

  LineFrame frame;
  ScopedPush guard(lines_, frame);
  if (!SysopInChat()) {
    ApplyWordRules(line, base_);
    st.last_line = line.normalised;
    ChooseReply(ctx_, line);
  }
  if (was_typed && !frame.row_ended) EndTypedRow();
}

void Conversation::BusyReply(std::string reply) {
  EngineState& st = state_;
  if (st.last_line == "BYE") {
    PauseWithoutKeys(setup_.flavour.bye_while_typing_pause);
    EndSession(EndCause::kByeWhileTyping);
  }
  if (setup_.flavour.count_busy_replies && ++st.busy_count >= 10) EndSession(EndCause::kTenthBusyReply);
  const auto entry = base_.CountedEntry(kWordBusy, random_.Whole(base_.EntryCount(kWordBusy)));
  if (!entry.empty()) reply = std::string(entry[0].text) + " " + reply;
  st.reply = reply;
  st.typing = false;
  st.thinking_done = false;
  TypeReply(std::move(reply), true);
  EndTypedRow();
  if (!lines_.empty()) lines_.back()->row_ended = true;
}

platform::MonoTime Conversation::IdleDeadline() const {
  return After(state_.last_activity, platform::Seconds(state_.idle_interval));
}

bool Conversation::IdleDue() const { return clock_.Monotonic() >= IdleDeadline(); }

void Conversation::IdlePrompt() {
  EngineState& st = state_;
  st.last_activity = clock_.Monotonic();
  ++st.idle_prompts;
  // FORGOT entries: three groups of prompt, keyword 1, reply 1, keyword 2, reply 2.
  constexpr std::size_t kGroup = 5, kEntry = 3 * kGroup;
  const auto items = base_.Section(kForgot);
  const std::size_t first = static_cast<std::size_t>(st.idle_prompts - 1) * kEntry;
  if (first >= items.size()) {
    SetHangUp(EndCause::kIdlePromptsUsedUp);
    st.reply.clear();
    TypeReply("");
    return;
  }
  const std::size_t group = first + static_cast<std::size_t>(random_.Whole(3) - 1) * kGroup;
  auto item = [&](std::size_t k) -> const Item* { return group + k < items.size() ? &items[group + k] : nullptr; };
  auto text = [&](std::size_t k) { return item(k) ? std::string(item(k)->text) : std::string(); };
  const int line = item(0) ? item(0)->line : 0;
  if (st.idle_prompts == 5) SetHangUp(EndCause::kIdlePromptsUsedUp);
  st.pending_answers.Load({{text(1), text(2), line}, {text(3), text(4), line}});
  st.answers_pending = true;
  st.reply = text(0);
  Deliver(ChosenReply{text(0), Step::kGeneric, line, false});
}

void Conversation::Admit() {
  StartAdmission(setup_.profile);
  state_.admitted = true;
  for (const Item& item : base_.Section(kAdmit)) {
    state_.reply = std::string(item.text);
    TypeReply(state_.reply);
  }
  EndAdmission(setup_.profile);
}

void Conversation::LogFileRequest() {
  state_.reply = "Really? Ok, hold on...";
  TypeReply(state_.reply);
  std::string answer;
  if (setup_.flavour.log_file_answer == LogFileAnswer::kShowToSysop) {
    // chatlog.txt holds every caller's chat: only the sysop may see it.
    if (surface_.CallerIsSysop() && surface_.ChatLogExists()) {
      surface_.ShowChatLog();
      EndSession(EndCause::kChatLogShown);
    }
    answer = "I couldn't find it. Sorry.";
  } else {
    answer = "Ok, there you go. Enjoy!";
  }
  state_.answers_pending = false;
  state_.reply = answer;
  Deliver(ChosenReply{answer, Step::kLogFile, 0, false});
}

void Conversation::EndSession(EndCause cause) {
  // A row the session ends in the middle of still reaches the chat log.
  LogRow();
  state_.upper.ClearCurrent();
  surface_.EndSession(cause);
  throw SessionEnd(cause);  // a surface whose EndSession returns still ends it
}

}  // namespace gabblebox::engine
