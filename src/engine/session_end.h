#pragma once
// The engine ending the session. EndSession does not return: the engine
// throws SessionEnd carrying the cause, and whoever runs the session catches
// it and closes (exit screen, drop file, hang-up). Not a Failure: these are
// the conversation's own endings.

#include <exception>
#include <string>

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
};

// A few words for the cause, as talkcheck and the logs show it.
const char* EndCauseText(EndCause cause);

class SessionEnd : public std::exception {
 public:
  explicit SessionEnd(EndCause cause) : cause_(cause) {}
  EndCause cause() const { return cause_; }
  const char* what() const noexcept override { return EndCauseText(cause_); }

 private:
  EndCause cause_;
};

}  // namespace gabblebox::engine
