#pragma once
// Where the reply cascade hands its results. The cascade chooses; the
// implementer of this interface types (or, while a reply is being typed,
// makes a busy reply), serves the log-file request and ends the session.

#include <string>

#include "engine/session_end.h"

namespace gabblebox::engine {

// The cascade step that answered.
enum class Step {
  kPending, kCommons, kRepeat, kBye, kWordCount, kLogFile, kLeftPart,
  kWaitFor, kCoSay, kSay, kTheAnswers, kLetter, kQuestion, kGeneric,
};
const char* StepName(Step step);  // "pending", "commons", ...

struct ChosenReply {
  std::string text;
  Step step = Step::kGeneric;
  int line = 0;  // talk.dat line where the answering entry starts; 0 for fixed texts
  // Goes to TypeReply even while a reply is being typed (the admission's
  // "I've run out of repeat responses!").
  bool type_directly = false;
};

class ReplyDelivery {
 public:
  virtual ~ReplyDelivery() = default;

  // A chosen reply. The cascade has already set EngineState::reply and
  // loaded the reply's answer pairs into PendingAnswers (or left
  // answers_pending off). The implementer sends it to BusyReply when
  // `typing` is on and type_directly is off, else to TypeReply; TypeReply
  // runs ComputerRepeat first. May throw SessionEnd.
  virtual void Deliver(const ChosenReply& reply) = 0;

  // The caller asked to see the chat log ("I WANNA SEE THE LOGFILE").
  virtual void LogFileRequest() = 0;

  // Ends the session; never returns. The default throws SessionEnd.
  [[noreturn]] virtual void EndSession(EndCause cause) { throw SessionEnd(cause); }
};

}  // namespace gabblebox::engine
