#pragma once
// The session ending on purpose. EndSession does not return: the engine
// throws SessionEnd carrying the cause, and so do the programs when the
// caller quits or the sysop ends the session; whoever runs the session
// catches it and closes (exit screen, drop file, hang-up). Control flow, not
// a Failure: these are the conversation's own endings.

#include "platform/control_flow.h"

namespace gabblebox::engine {

enum class EndCause {
  kHangUpMarker,           // a reply with "~" was typed
  kByeReply,               // the engine's reply, in capitals, was "BYE"
  kByeWhileTyping,         // the caller said BYE while a reply was typed
  kTenthBusyReply,
  kIdlePromptsUsedUp,      // fifth idle prompt, or FORGOT used up
  kOutOfCallerRepeats,     // REPEATWORDSUSER has no entry left
  kOutOfComputerRepeats,   // REPEATWORDSCOMP has no entry left
  kEmptyCoSayReply,        // a COSAY row with an empty reply was read
  kChatLogShown,
  kQuit,                   // the programs' own: the caller quit at the menu, the
                           // sysop ended the chat, a wrong emergency password
};

// A few words for the cause, as talkcheck and the logs show it.
const char* EndCauseText(EndCause cause);

class SessionEnd : public platform::ControlFlow {
 public:
  explicit SessionEnd(EndCause cause) : cause_(cause) {}
  EndCause cause() const { return cause_; }
  const char* what() const noexcept override { return EndCauseText(cause_); }

 private:
  EndCause cause_;
};

}  // namespace gabblebox::engine
