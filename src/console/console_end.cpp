// The end of every console run: the termination entry, then the
// data-directory report or the exit screen with its star field and banner.

#include "console/console_end.h"

#include "console/console_program.h"
#include "engine/session_display.h"
#include "platform/pc_colours.h"

namespace gabblebox::console {

using namespace platform::colours;

namespace {

// The right fill of a banner stops at this column.
constexpr int kBannerEnd = 78;

}  // namespace

void DrawConsoleBanner(platform::ConsoleScreen& screen, std::string_view text, const std::string& fill,
                       int phase) {
  const engine::Banner banner = engine::BannerCells(text, fill, phase);
  screen.Locate(std::nullopt, 1);
  for (const engine::BannerCell& cell : banner.cells) {
    screen.Colour(cell.colour, std::nullopt);
    screen.Print(cell.text, false);
  }
  // The right fill up to column 78. An empty fill would never get there and a
  // longer one may step over it: the fill stops at column 78 or past it.
  long position = banner.next_position;
  while (screen.Column() < kBannerEnd && !fill.empty()) {
    ++position;
    screen.Colour(engine::ShimmerColour(position, engine::kGreyPalette), std::nullopt);
    screen.Print(fill, false);
  }
}

void ConsoleEndScreen::DrawStarField() {
  const int row = screen_.Row(), column = screen_.Column();
  for (int star = 0; star < 100; ++star) {
    const int r = static_cast<int>(random_.Whole(23));
    const int c = static_cast<int>(random_.Whole(80));
    screen_.Locate(r, c);
    screen_.Colour(random_.Below(3) != 1 ? kWhite : static_cast<int>(random_.Whole(31)), std::nullopt);
    const char glyph = random_.Whole(7) != 1 ? engine::kSmallStarChar : engine::kBigStarChar;
    screen_.Print(std::string_view(&glyph, 1), true);
  }
  screen_.Locate(row, column);
}

void ConsoleProgram::EndConsoleRun(RunEnd end, std::string_view reason) {
  // Every run the log saw ends with the termination entry; one that did not
  // end the ordinary way says why.
  if (end != RunEnd::kPathNotFound) {
    AppendLog({engine::TerminationLine("USER", clock_.Now(), reason, ")))))")});
  }
  ConsoleEndScreen screen(screen_, settings_, session_, random_);
  if (end == RunEnd::kPathNotFound) {
    screen.ShowDataDirectoryReport();
  } else {
    screen.Show();
  }
}

void ConsoleEndScreen::ShowDataDirectoryReport() {
  screen_.Clear();
  screen_.Colour(kYellow, std::nullopt);
  screen_.Print("Subdirectory data not found!", true);
  screen_.Print("In directory DATA you need:", true);
  screen_.Colour(kWhite, std::nullopt);
  for (const char* name : {"chat1.asc", "chat2.asc", "key.lst", "names.dat", "speeds.dat", "talk.loc"}) {
    screen_.Print(name, true);
  }
  screen_.Colour(kYellow, std::nullopt);
  screen_.Print("Make sure those files are in data before running Gabblebox again.", true);
  screen_.Print("Or, run install.bat to install easily into another directory. Install.bat", true);
  screen_.Print("will automatically create subdirectory data.", true);
  screen_.Show();
}

void ConsoleEndScreen::Show() {
  screen_.Clear();
  DrawStarField();
  screen_.Bell();
  screen_.Locate(10, 1);
  DrawConsoleBanner(screen_, "Gabblebox v 1.2", settings_.banner_fill, session_.banner_phase);
  screen_.Print("", true);
  screen_.Show();
}

}  // namespace gabblebox::console
