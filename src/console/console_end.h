#pragma once
// The console's end screens: the data-directory report when no data was
// found, else the exit screen with its star field and banner; and the banner
// line the exit screen shares with the chat screen.

#include <string>
#include <string_view>

#include "console/console_program.h"
#include "console/console_settings.h"
#include "platform/console_screen.h"
#include "platform/random.h"

namespace gabblebox::console {

// `text` in the banner's colours from `phase` on, filled to the right with
// `fill` up to column 78.
void DrawConsoleBanner(platform::ConsoleScreen& screen, std::string_view text, const std::string& fill, int phase);

class ConsoleEndScreen {
 public:
  ConsoleEndScreen(platform::ConsoleScreen& screen, const ConsoleSettings& settings, const ConsoleSession& session,
                   platform::Random& random)
      : screen_(screen), settings_(settings), session_(session), random_(random) {}

  // What the data directory needs, for a run that found none.
  void ShowDataDirectoryReport();
  // The star field, the bell and the banner.
  void Show();

 private:
  void DrawStarField();

  platform::ConsoleScreen& screen_;
  const ConsoleSettings& settings_;
  const ConsoleSession& session_;
  platform::Random& random_;
};

}  // namespace gabblebox::console
