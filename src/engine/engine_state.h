#pragma once
// The conversation's state for one session: what the reply selection keeps
// between lines, and the fields the typing and conversation control read
// from it. One instance, passed by reference; never reset during a session.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/session_end.h"
#include "engine/upper_window.h"
#include "platform/clock.h"

namespace gabblebox::engine {

class ResponseBase;

struct AnswerPair {
  std::string key;
  std::string reply;
  int line = 0;  // talk.dat line of the entry the pair came from
};

// The answers the last reply waits for: slots 1..N (N = most answers of any
// question, at least 3), of which the first `loaded` are in use.
struct PendingAnswers {
  std::vector<AnswerPair> slots;
  std::size_t loaded = 0;

  void Load(std::vector<AnswerPair> pairs);
  void Clear() { loaded = 0; }
};

// Newest first, at most 24: older entries drop off.
class History {
 public:
  static constexpr std::size_t kLength = 24;
  int Count(std::string_view text) const;
  void Push(std::string text);
  const std::deque<std::string>& entries() const { return entries_; }
  std::string_view Newest() const { return entries_.empty() ? std::string_view() : entries_.front(); }

 private:
  std::deque<std::string> entries_;
};
using LineHistory = History;
using ReplyHistory = History;

struct EngineState {
  // Sized from the response base's questions, as start-up does.
  explicit EngineState(const ResponseBase& base);

  // Reply selection.
  std::string reply;
  PendingAnswers pending_answers;
  bool answers_pending = false;
  LineHistory line_history;    // the caller's normalised lines
  ReplyHistory reply_history;  // replies as ComputerRepeat left them
  int computer_repeats = 0;
  std::vector<bool> question_asked;
  bool questions_exhausted = false;
  std::string cosay_key;
  int cosay_run = 0;
  std::string lead_in;
  double idle_interval = 8.0;  // seconds
  bool admitted = false;

  // The normalised line that asks to see the chat log.
  std::string log_file_request = "I WANNA SEE THE LOGFILE";

  // Typing, the conversation's own; of the reply selection only the
  // delivery reads one (`typing`, for a busy reply).
  bool typing = false;         // in a wait after the thinking pause
  bool thinking_done = false;  // a reply started now skips its thinking pause
  bool line_entered = false;   // set by the chat screen's key step at Enter
  bool key_typed = false;      // a caller key other than Enter in the last key step
  bool hang_up = false;        // end the session after this reply
  EndCause hang_up_cause = EndCause::kHangUpMarker;
  int at_marks = 0;            // "@" markers met this session
  int wrong_run = 0;           // wrong characters of the present typo
  platform::MonoTime last_activity{};  // idle time counts from here
  std::string last_reply;      // the last reply typed to its end
  std::string last_line;       // the caller's last normalised line

  // Conversation control.
  int busy_count = 0;
  int idle_prompts = 0;        // since the caller's last key
  UpperWindow upper;
};

}  // namespace gabblebox::engine
