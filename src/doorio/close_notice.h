#pragma once
// The close notice: DoorClose's word to the host program that the door was
// about to close because the carrier was lost (the session is local by then)
// or because the sysop pressed F8 at one of the library's prompts (the
// session stays remote). It is thrown out of the library call in progress,
// which is abandoned; the host catches it (RepeatAfterCloseNotice) and
// repeats the call it was making. The carrier-lost flag is clear by then, so
// a later DoorClose closes without a notice. Control flow, not a Failure.

#include <functional>

#include "platform/control_flow.h"

namespace gabblebox::doorio {

class CloseNotice : public platform::ControlFlow {
 public:
  static constexpr int kCode = 255;
  int code() const { return kCode; }
  const char* what() const noexcept override { return "close notice"; }
};

// Runs a host step; when the close notice comes out of it, runs `on_notice`
// (once per notice) and repeats the step from its start. A notice that comes
// out of `on_notice` itself (after the sysop's F8 the session is still
// remote, and the caller may hang up while the hook talks to him) is a new
// loss: the hook runs again before the step. Every other exception goes on.
inline void RepeatAfterCloseNotice(const std::function<void()>& step,
                                   const std::function<void(const CloseNotice&)>& on_notice) {
  bool noticed = false;
  for (;;) {
    try {
      if (noticed) {
        noticed = false;
        on_notice(CloseNotice());
      }
      step();
      return;
    } catch (const CloseNotice&) {
      noticed = true;
    }
  }
}

}  // namespace gabblebox::doorio
