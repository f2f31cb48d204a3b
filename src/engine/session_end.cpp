#include "engine/session_end.h"

namespace gabblebox::engine {

const char* EndCauseText(EndCause cause) {
  switch (cause) {
    case EndCause::kHangUpMarker: return "hang-up marker typed";
    case EndCause::kByeReply: return "reply was BYE";
    case EndCause::kByeWhileTyping: return "caller said BYE while a reply was typed";
    case EndCause::kTenthBusyReply: return "tenth busy reply";
    case EndCause::kIdlePromptsUsedUp: return "idle prompts used up";
    case EndCause::kOutOfCallerRepeats: return "out of replies for a repeated line";
    case EndCause::kOutOfComputerRepeats: return "out of replies for repeating itself";
    case EndCause::kEmptyCoSayReply: return "COSAY row with an empty reply";
    case EndCause::kChatLogShown: return "chat log shown";
    case EndCause::kQuit: return "quit by the caller or the sysop";
  }
  return "session ended";
}

}  // namespace gabblebox::engine
