// TypeReply and MakeTypo: a chosen reply reaches the upper window one
// character at a time, with the pauses, typos and corrections of the
// session's typing profile. Every pause runs the chat screen's key step.

#include <cstdint>

#include "engine/conversation.h"
#include "platform/random.h"

namespace gabblebox::engine {
namespace {

bool IsSentenceEnd(char c) { return c == '.' || c == '?' || c == '!'; }

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

}  // namespace

TypeResult Conversation::TypeReply(std::string reply, bool busy) {
  ReplyFrame frame;
  ScopedPush guard(replies_, frame);
  return TypeMarked(std::move(reply), busy, frame);
}

bool Conversation::SysopInChat() const { return setup_.flavour.sysop_can_join && surface_.SysopInChat(); }

void Conversation::SetHangUp(EndCause cause) {
  if (!state_.hang_up) state_.hang_up_cause = cause;
  state_.hang_up = true;
}

TypeResult Conversation::TypeMarked(std::string reply, bool busy, ReplyFrame& frame) {
  EngineState& st = state_;
  TypingProfile& p = setup_.profile;
  if (SysopInChat()) return TypeResult::kDropped;

  ComputerRepeat(ctx_, reply);

  // Markers at the start; an admission replaces the reply.
  if (!reply.empty() && reply.front() == '~') {
    reply.erase(0, 1);
    SetHangUp(EndCause::kHangUpMarker);
  }
  if (!reply.empty() && reply.front() == '@') {
    reply.erase(0, 1);
    if (++st.at_marks == 4) {
      Admit();
      return TypeResult::kTyped;
    }
  }

  // The codes for names and the time of day, then "|", the emergency
  // password. The characters put in are typed as they are (never read as
  // markers); the password's reach the chat log as "*".
  std::vector<bool> named;
  const std::string coded = SubstituteReplyCodes(reply, setup_.names, clock_.Now(), &named);
  std::string text;
  std::vector<bool> secret, literal;
  for (std::size_t k = 0; k < coded.size(); ++k) {
    if (coded[k] == '|' && !named[k]) {
      text += setup_.emergency_password;
      secret.resize(text.size(), true);
      literal.resize(text.size(), true);
    } else {
      text += coded[k];
      secret.push_back(false);
      literal.push_back(named[k]);
    }
  }
  st.reply = text;

  if (!st.thinking_done) {
    if (setup_.flavour.reply_logging == ReplyLogging::kReplyAtThinking && !text.empty()) LogReply(text, secret);
    st.line_entered = false;
    st.key_typed = false;
    frame.thinking = true;
    if (ThinkingPause(frame) == Wait::kStop) {
      st.typing = false;
      return TypeResult::kDropped;
    }
    frame.thinking = false;
    st.thinking_done = true;
  }
  // A busy reply goes on on the row of the one it interrupted: after a
  // blank, so that a row cut off in the middle of a word or right after a
  // sentence does not run into it.
  UpperWindow& up = st.upper;
  if (busy && !text.empty() && !up.current.empty() && up.current.back() != ' ') Put(' ', false);

  // A reply cut short types nothing more. Its typing and its thinking are
  // over too: when no busy reply followed (the sysop was in the chat),
  // nothing else clears them, and the next reply would be taken for a busy
  // one and typed without a thinking pause.
  const auto CutShort = [&st] {
    st.typing = false;
    st.thinking_done = false;
    return TypeResult::kCutShort;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (random_.Odds(p.typo_odds)) {
      st.wrong_run = 1;
      if (MakeTypo(frame) == Wait::kStop) return CutShort();
    }
    char c = text[i];
    p.char_delay = p.char_base;
    if (IsSentenceEnd(c) && (i + 1 >= text.size() || !IsSentenceEnd(text[i + 1]))) p.char_delay *= 5;
    if (!literal[i]) {
      if (c == ';') c = text[i] = ',';
      if (c == '~') {
        SetHangUp(EndCause::kHangUpMarker);
        continue;
      }
      if (c == '@') {
        if (++st.at_marks == 4) {
          Admit();
          return TypeResult::kTyped;
        }
        continue;
      }
    }
    Put(c, secret[i]);
    // Held shift: the next small letter comes out as a capital, at once.
    if (c >= 'A' && c <= 'Z' && random_.Odds(10) && i + 1 < text.size() && text[i + 1] >= 'a' &&
        text[i + 1] <= 'z') {
      ++i;
      text[i] = static_cast<char>(text[i] - 32);
      Put(text[i], secret[i]);
    }
    if (Pause(p.char_delay + Jitter(p.char_jitter) + 0.01, frame) == Wait::kStop) return CutShort();
    st.typing = false;
    if (setup_.flavour.activity_per_character) st.last_activity = clock_.Monotonic();
  }

  st.last_reply = text;
  st.upper.column = 1;
  if (st.last_line == "BYE") st.admitted = false;
  if (st.hang_up && !st.admitted) {
    PauseWithoutKeys(platform::Seconds(0.5 + Jitter(0.5)));
    EndSession(st.hang_up_cause);
  }
  if (Upper(text) == "BYE") EndSession(EndCause::kByeReply);
  st.thinking_done = false;
  st.typing = false;
  if (!busy && !text.empty()) EndTypedRow();
  return TypeResult::kTyped;
}

Conversation::Wait Conversation::ThinkingPause(ReplyFrame& frame) {
  const TypingProfile& p = setup_.profile;
  const platform::MonoTime start = clock_.Monotonic();
  const platform::MonoTime deadline = Deadline(platform::Seconds(p.think_base + Jitter(p.think_jitter) + 0.01));
  Wait result = Wait::kGoOn;
  do {
    state_.key_typed = false;
    surface_.KeyStep(deadline);
    if (state_.key_typed || frame.cut_short || SysopInChat()) {
      result = Wait::kStop;
      break;
    }
  } while (clock_.Monotonic() < deadline);
  tally_.thinking += clock_.Monotonic() - start;
  return result;
}

Conversation::Wait Conversation::Pause(double seconds, ReplyFrame& frame) {
  const platform::MonoTime deadline = Deadline(platform::Seconds(seconds));
  do {
    state_.typing = true;
    surface_.KeyStep(deadline);
    // The sysop has broken in: his row begins where the reply stopped.
    if (frame.cut_short || SysopInChat()) return Wait::kStop;
  } while (clock_.Monotonic() < deadline);
  return Wait::kGoOn;
}

void Conversation::PauseWithoutKeys(platform::Seconds d) { surface_.Sleep(Deadline(d)); }

platform::MonoTime Conversation::Deadline(platform::Seconds d) const { return After(clock_.Monotonic(), d); }

platform::MonoTime Conversation::After(platform::MonoTime from, platform::Seconds d) {
  if (!(d.count() > 0)) return from;  // not above 0, or not a number
  const std::chrono::nanoseconds room = platform::MonoTime::max() - from;
  const double ns = d.count() * 1e9;
  if (ns >= static_cast<double>(room.count())) return platform::MonoTime::max();
  const std::chrono::nanoseconds step(static_cast<std::int64_t>(ns));
  return step >= room ? platform::MonoTime::max() : from + step;
}

double Conversation::Jitter(double bound) { return static_cast<double>(random_.Real()) * bound; }

void Conversation::Put(char c, bool secret) {
  UpperWindow& up = state_.upper;
  surface_.Locate(up.row, up.column);
  up.Append(c, secret);
  surface_.WriteChar(c, kReplyColour);
  ++up.column;
  ++tally_.keys;
  if (up.column >= setup_.flavour.row_end_column) WrapRow();
}

Conversation::Wait Conversation::MakeTypo(ReplyFrame& frame) {
  EngineState& st = state_;
  UpperWindow& up = st.upper;
  const TypingProfile& p = setup_.profile;
  for (;;) {
    if (up.column < 2 || up.current.empty()) return Wait::kGoOn;  // no typo at the start of a row
    if (Pause(p.char_delay / 3 + Jitter(p.char_jitter) + 0.01, frame) == Wait::kStop) return Wait::kStop;
    surface_.Locate(up.row, up.column);
    // A wrong key next to a password character gives the password away as
    // much as the character itself.
    const bool secret = up.LastIsSecret();
    NeighbourKey(setup_.keys, up.current, random_);
    up.secret.push_back(secret);
    surface_.WriteChar(up.current.back(), kReplyColour);
    ++up.column;
    ++tally_.keys;
    ++tally_.wrong;
    if (up.column >= setup_.flavour.row_end_column) WrapRow();
    if (!random_.Odds(p.run_on_odds)) break;
    ++st.wrong_run;
  }
  if (Pause(p.notice_base + Jitter(p.notice_jitter) + 0.01, frame) == Wait::kStop) return Wait::kStop;
  for (int k = 0; k < st.wrong_run; ++k) {
    if (up.column == 1 || random_.Odds(p.keep_odds)) continue;
    TakeBack();
    if (Pause(p.char_delay + Jitter(p.char_jitter) + 0.01, frame) == Wait::kStop) return Wait::kStop;
  }
  return Wait::kGoOn;
}

void Conversation::TakeBack() {
  UpperWindow& up = state_.upper;
  surface_.Locate(up.row, up.column - 1);
  surface_.WriteChar(' ', kReplyColour);
  surface_.Locate(up.row, up.column - 1);
  --up.column;
  up.DropLast();
  ++tally_.keys;
  ++tally_.backspaces;
}

void Conversation::LogReply(const std::string& text, const std::vector<bool>& secret) {
  surface_.AppendChatLog("");
  surface_.AppendChatLog("COMPUTER: " + UpperWindow::Masked(text, secret));
}

}  // namespace gabblebox::engine
