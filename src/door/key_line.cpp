// The sysop's key line on the bottom row of the local screen: the page bell,
// the shell and the chat state. Nothing of it reaches the caller.

#include "door/key_line.h"

#include "doorio/local_line.h"
#include "platform/pc_colours.h"

namespace gabblebox::door {

using namespace platform::colours;

void DrawKeyLine(doorio::Door& door, const KeyLineChat& chat) {
  // The row starts at column 1: the chat state's piece of the last redraw
  // left the bottom-line column at its end, where the bar would not fit.
  door.session.bottom_line_column = 1;
  const std::string bell = door.caller.page_bell != 0 ? "ON " : "OFF";
  doorio::DoorLocalLine(door,
                        " F4-Toggle page bell:" + bell + "          F5-Shell to DOS           F10-Enter Chat:   ",
                        true, kBlack, kLightGrey);
  door.session.bottom_line_column = 76;
  if (chat.sysop_in_chat) {
    doorio::DoorLocalLine(door, "ON ", false, kRed, kLightGrey);
  } else if (chat.sysop_answered_page) {
    // He answered the page and is not in the chat yet: what he types goes
    // nowhere until F10, so the key that takes him there blinks.
    door.session.bottom_line_column = 61;
    doorio::DoorLocalLine(door, "F10-Enter Chat:OFF", false, kBlack + kBlinking, kLightGrey);
  } else {
    doorio::DoorLocalLine(door, "OFF", false, kBlack, kLightGrey);
  }
}

}  // namespace gabblebox::door
