#include "doorio/door_session.h"

namespace gabblebox::doorio {

const char* CloseReasonText(CloseReason reason) {
  switch (reason) {
    case CloseReason::kHost: return "";
    case CloseReason::kCarrierLost: return "CARRIER LOST";
    case CloseReason::kKeyboardTime: return "KEYBOARD TIME EXPIRED";
    case CloseReason::kTimeUp: return "TIME IS UP";
    case CloseReason::kSignal: return "STOPPED BY A SIGNAL";
    case CloseReason::kHangUpSignal: return "HUNG UP";
    case CloseReason::kSysopReturn: return "RETURNED TO THE BOARD BY THE SYSOP";
  }
  return "";
}

std::string AllCharactersButNul() {
  std::string set;
  for (int c = 1; c <= 255; ++c) set += static_cast<char>(c);
  return set;
}

}  // namespace gabblebox::doorio
