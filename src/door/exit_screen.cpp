// The banner lines of the chat and exit screens, and the exit screen with
// its star field, written through the door's host.

#include "door/exit_screen.h"

#include "door/key_line.h"
#include "doorio/door_output.h"
#include "engine/session_display.h"
#include "platform/pc_colours.h"

namespace gabblebox::door {

using namespace platform::colours;

namespace {

// A banner line counts its cells up to here; the last one is not filled.
constexpr std::size_t kBannerCells = 78;

}  // namespace

void DrawBanner(DoorHost& host, std::string_view text, const std::string& fill, int phase) {
  const engine::Banner banner = engine::BannerCells(text, fill, phase);
  std::string line;
  for (const engine::BannerCell& cell : banner.cells) line += engine::ColourCode(cell.colour) + cell.text;
  std::size_t cells = banner.cells.size();
  long position = banner.next_position;
  while (cells < kBannerCells) {
    ++cells;
    ++position;
    if (cells != kBannerCells) {
      line += engine::ColourCode(engine::ShimmerColour(position, engine::kGreyPalette)) + fill;
    }
  }
  host.Write(line, 1, kWhite);
}

void ExitScreen::Show() {
  session_.sysop_answered_page = false;
  host_.SetChatScreenUp(false);
  host_.Cls();
  DrawKeyLine(host_.door(), {session_.sysop_in_chat, session_.sysop_answered_page});
  host_.Call([&] { doorio::DoorBell(host_.door()); });
  DrawStarField();
  host_.Locate(10, 1);
  if (host_.EitherKey() != " ") DrawBanner(host_, "Gabblebox v 1.2", settings_.banner_fill, session_.banner_phase);
}

void ExitScreen::DrawStarField() {
  for (const std::string& row : engine::StarFieldRows(random_)) host_.Print(row, 1);
  host_.Locate(1, 1);
}

}  // namespace gabblebox::door
