// The end of every console run: the termination entry, the data-directory
// report or the exit screen with its star field and banner.

#include "console/console_program.h"
#include "engine/session_display.h"
#include "platform/pc_colours.h"

namespace gabblebox::console {

using namespace platform::colours;

namespace {

// The right fill of a banner stops at this column.
constexpr int kBannerEnd = 78;

}  // namespace

void ConsoleProgram::ConsoleBanner(std::string_view text) {
  const engine::Banner banner = engine::BannerCells(text, settings.banner_fill, banner_phase);
  screen.Locate(std::nullopt, 1);
  for (const engine::BannerCell& cell : banner.cells) {
    screen.Colour(cell.colour, std::nullopt);
    screen.Print(cell.text, false);
  }
  // The right fill up to column 78. An empty fill would never get there and a
  // longer one may step over it: the fill stops at column 78 or past it.
  long position = banner.next_position;
  while (screen.Column() < kBannerEnd && !settings.banner_fill.empty()) {
    ++position;
    screen.Colour(engine::ShimmerColour(position, engine::kGreyPalette), std::nullopt);
    screen.Print(settings.banner_fill, false);
  }
}

void ConsoleProgram::ConsoleStarField() {
  const int row = screen.Row(), column = screen.Column();
  for (int star = 0; star < 100; ++star) {
    const int r = static_cast<int>(random.Whole(23));
    const int c = static_cast<int>(random.Whole(80));
    screen.Locate(r, c);
    screen.Colour(random.Below(3) != 1 ? kWhite : static_cast<int>(random.Whole(31)), std::nullopt);
    const char glyph = random.Whole(7) != 1 ? engine::kSmallStarChar : engine::kBigStarChar;
    screen.Print(std::string_view(&glyph, 1), true);
  }
  screen.Locate(row, column);
}

void ConsoleProgram::EndConsoleRun(RunEnd end, std::string_view reason) {
  // Every run the log saw ends with the termination entry; one that did not
  // end the ordinary way says why.
  if (end != RunEnd::kPathNotFound) {
    AppendLog({engine::TerminationLine("USER", clock.Now(), reason, ")))))")});
  }
  screen.Clear();
  if (end == RunEnd::kPathNotFound) {
    screen.Colour(kYellow, std::nullopt);
    screen.Print("Subdirectory data not found!", true);
    screen.Print("In directory DATA you need:", true);
    screen.Colour(kWhite, std::nullopt);
    for (const char* name : {"chat1.asc", "chat2.asc", "key.lst", "names.dat", "speeds.dat", "talk.loc"}) {
      screen.Print(name, true);
    }
    screen.Colour(kYellow, std::nullopt);
    screen.Print("Make sure those files are in data before running Gabblebox again.", true);
    screen.Print("Or, run install.bat to install easily into another directory. Install.bat", true);
    screen.Print("will automatically create subdirectory data.", true);
    screen.Show();
    return;
  }
  ConsoleStarField();
  screen.Bell();
  screen.Locate(10, 1);
  ConsoleBanner("Gabblebox v 1.2");
  screen.Print("", true);
  screen.Show();
}

}  // namespace gabblebox::console
