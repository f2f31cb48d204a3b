#pragma once
// The conversation engine at work on the chat screen: it types replies like
// a person (thinking pause, character pauses, sentence stops, typos and
// their corrections, the reply markers), answers the caller's lines, makes
// busy replies and idle prompts, admits that it is a program, finishes the
// rows of the upper window and ends the session when the conversation is
// over.
//
// The chat screen drives it: TypeReply for the opening line, OnCallerKey
// from its key step for each of the caller's keys and OnCallerLine when the
// caller completes a line, IdlePrompt from its loop when IdleDue(). Every wait runs the chat screen's key step, so
// OnCallerLine can be called while a reply is being typed; the new line's
// reply is then typed from inside that wait, and the interrupted reply
// types nothing more.

#include <string>
#include <string_view>
#include <vector>

#include "engine/chat_surface.h"
#include "engine/choose_reply.h"
#include "engine/engine_flavour.h"
#include "engine/neighbour_keys.h"
#include "engine/reply_codes.h"
#include "engine/typing_profile.h"

namespace gabblebox::engine {

enum class TypeResult { kTyped, kDropped, kCutShort };

// A key the caller pressed on the chat screen, as the typing's waits take it.
enum class CallerKeyKind {
  kKey,               // any key but Enter: the caller is typing
  kEnterOnEmptyLine,  // Enter with nothing typed: only the cursor moves
  kEnter,             // Enter ending a line (OnCallerLine follows)
};

// Everything start-up reads for the typing, and the build's differences.
struct ConversationSetup {
  TypingProfile profile;
  NeighbourKeys keys;
  std::string emergency_password;  // replaces "|" in replies
  ReplyNames names;                // for {CALLER}, {BOARD} and {SYSOP} in replies
  EngineFlavour flavour;
};

// speeds.dat and key.lst from `dir`; TypingFileError when one cannot be used.
ConversationSetup LoadTypingFiles(const std::string& dir);

// What the typing did, for tuning speeds.dat.
struct TypingTally {
  long keys = 0;        // every character written: right, wrong and the blanks of backspaces
  long wrong = 0;       // wrong characters written
  long backspaces = 0;  // wrong characters taken back
  platform::Seconds thinking{0};  // time spent in thinking pauses
};

class Conversation final : public ReplyDelivery {
 public:
  // `state` must be fresh (start values); last activity is set to now.
  Conversation(EngineState& state, const ResponseBase& base, platform::Random& random,
               const platform::Clock& clock, ChatSurface& surface, ConversationSetup setup);

  // Types a reply; `busy` for a busy reply, which goes on on the row of the
  // reply it interrupted and leaves that row to BusyReply. May end the
  // session (SessionEnd through ChatSurface::EndSession) or start the
  // admission.
  TypeResult TypeReply(std::string reply, bool busy = false);

  // The chat screen's report of a caller key, before it acts on it: a key
  // the typing's wait watches for (anything but Enter), and the idle time
  // and prompts started again by every key but Enter on an empty line.
  void OnCallerKey(CallerKeyKind key);
  // The idle time starts again now (the console's chat loop, after a reply).
  void RestartIdleTime();
  // The caller completed a line (not empty), in capitals. A line completed
  // inside a wait is answered from that wait, one level deeper; past
  // kMaxNestedLines levels (a caller sending a line during every thinking
  // pause, for hours) it is left unanswered and the reply in progress goes
  // on, so the nesting stays bounded.
  void OnCallerLine(std::string_view line);
  static constexpr std::size_t kMaxNestedLines = 64;
  // The chat loop's idle check: the caller has been silent for idle_interval.
  // An interval too long for the clock (WAITFOR multiplies it by 7 every
  // time) is never over.
  platform::MonoTime IdleDeadline() const;
  bool IdleDue() const;
  void IdlePrompt();
  // Finishes the current row of the upper window: stores and logs it (when
  // it holds text, under the name of the one who typed it) and moves the
  // cursor (scrolling the window after its sixth row). The chat screen calls
  // it too, for the sysop's Enter.
  void EndRow();
  // Ends the current row when it has filled up: at its last blank, the
  // unfinished word going on at the start of the next row (a word longer
  // than the row is cut). The chat screen calls it for the sysop's typing.
  void WrapRow();
  // The sysop breaks in or leaves (F10, or he has gone): the upper window
  // changes hands. The row the other one began is ended there; a reply being
  // typed stops (it types nothing more while the sysop is in the chat).
  void HandOverRow();
  void BusyReply(std::string reply);
  void Admit();

  // ReplyDelivery: where the reply cascade hands its results.
  void Deliver(const ChosenReply& reply) override;
  void LogFileRequest() override;
  [[noreturn]] void EndSession(EndCause cause) override;

  EngineState& state() { return state_; }
  EngineContext& context() { return ctx_; }
  TypingProfile& profile() { return setup_.profile; }
  const EngineFlavour& flavour() const { return setup_.flavour; }
  const TypingTally& tally() const { return tally_; }

 private:
  // A reply being prepared or typed; the innermost one is the reply whose
  // wait runs the key step.
  struct ReplyFrame {
    bool thinking = false;
    bool cut_short = false;
  };
  // A caller line being handled.
  struct LineFrame {
    bool row_ended = false;  // a busy reply ended the interrupted row
  };
  static constexpr int kReplyColour = 9;  // the engine's text in the upper window
  enum class Wait { kGoOn, kStop };
  // Keeps a frame on its list while it is in progress, exceptions included.
  template <typename Frame>
  class ScopedPush {
   public:
    ScopedPush(std::vector<Frame*>& frames, Frame& frame) : frames_(frames) { frames_.push_back(&frame); }
    ~ScopedPush() { frames_.pop_back(); }
    ScopedPush(const ScopedPush&) = delete;
    ScopedPush& operator=(const ScopedPush&) = delete;

   private:
    std::vector<Frame*>& frames_;
  };

  TypeResult TypeMarked(std::string reply, bool busy, ReplyFrame& frame);
  bool SysopInChat() const;
  Wait ThinkingPause(ReplyFrame& frame);
  Wait Pause(double seconds, ReplyFrame& frame);
  void PauseWithoutKeys(platform::Seconds d);
  platform::MonoTime Deadline(platform::Seconds d) const;
  // `d` after `from`, saturating at the clock's end: a wait too long to
  // count in nanoseconds (a huge idle interval or speeds.dat number) lasts
  // until a key ends it.
  static platform::MonoTime After(platform::MonoTime from, platform::Seconds d);
  double Jitter(double bound);
  void Put(char c, bool secret);
  Wait MakeTypo(ReplyFrame& frame);
  void TakeBack();
  // The row's chat log entry, when it holds text.
  void LogRow();
  // Ends the current row when anything is on it (the engine's own row ends:
  // a row ended already, by the row's end or a hand-over, is not ended twice).
  void EndTypedRow();
  void LogReply(const std::string& text, const std::vector<bool>& secret);
  void SetHangUp(EndCause cause);

  EngineState& state_;
  const ResponseBase& base_;
  platform::Random& random_;
  const platform::Clock& clock_;
  ChatSurface& surface_;
  ConversationSetup setup_;
  EngineContext ctx_;
  std::vector<ReplyFrame*> replies_;
  std::vector<LineFrame*> lines_;
  TypingTally tally_;
};

}  // namespace gabblebox::engine
