#pragma once
// Start-up's console on the local screen: the library's usage and
// missing-file messages and the local log-on's questions appear on the
// sysop's terminal, as the rest of the session does, and are answered on its
// keyboard. The messages (not the questions answered) are also kept, so that
// they can be repeated on standard error once the terminal is given back (a
// headless node's board logs them there).

#include <string>

#include "doorio/local_console.h"
#include "platform/clock.h"
#include "platform/local_keyboard.h"
#include "platform/signal_watch.h"
#include "platform/terminal_renderer.h"
#include "platform/text_screen.h"

namespace gabblebox::door {

class ScreenConsole final : public doorio::LocalConsole {
 public:
  // `renderer` and `keyboard` are null on a headless node; a signal noted by
  // `signals` ends a question's wait (the answer is then empty).
  ScreenConsole(platform::TextScreen& screen, platform::TerminalRenderer* renderer,
                platform::LocalKeyboard* keyboard, const platform::Clock& clock,
                const platform::SignalWatch* signals = nullptr)
      : screen_(screen), renderer_(renderer), keyboard_(keyboard), clock_(clock), signals_(signals) {}

  void Clear() override;
  void Write(std::string_view text, int colour, bool line_end) override;
  std::string ReadLine() override;

  // Every message written, lines ended by "\n"; a question answered with
  // ReadLine is not among them.
  const std::string& Messages() const { return messages_; }

 private:
  void Show();

  platform::TextScreen& screen_;
  platform::TerminalRenderer* renderer_;
  platform::LocalKeyboard* keyboard_;
  const platform::Clock& clock_;
  const platform::SignalWatch* signals_;
  std::string messages_;
};

}  // namespace gabblebox::door
