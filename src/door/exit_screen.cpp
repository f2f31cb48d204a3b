// The banner lines of the chat and exit screens and the exit screen's star
// field, written through the library.

#include "door/door_program.h"
#include "engine/session_display.h"
#include "platform/pc_colours.h"

namespace gabblebox::door {

using namespace platform::colours;

namespace {

// A banner line counts its cells up to here; the last one is not filled.
constexpr std::size_t kBannerCells = 78;

}  // namespace

void DoorProgram::DrawBanner(std::string_view text) {
  const engine::Banner banner = engine::BannerCells(text, settings_.banner_fill, session_.banner_phase);
  std::string line;
  for (const engine::BannerCell& cell : banner.cells) line += engine::ColourCode(cell.colour) + cell.text;
  std::size_t cells = banner.cells.size();
  long position = banner.next_position;
  while (cells < kBannerCells) {
    ++cells;
    ++position;
    if (cells != kBannerCells) {
      line += engine::ColourCode(engine::ShimmerColour(position, engine::kGreyPalette)) + settings_.banner_fill;
    }
  }
  host_.Write(line, 1, kWhite);
}

void DoorProgram::DrawStarField() {
  for (const std::string& row : engine::StarFieldRows(random_)) host_.Print(row, 1);
  host_.Locate(1, 1);
}

}  // namespace gabblebox::door
