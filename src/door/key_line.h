#pragma once
// The sysop's key line on the bottom row of the local screen.

#include "doorio/door_context.h"

namespace gabblebox::door {

// What the key line says of the chat.
struct KeyLineChat {
  bool sysop_in_chat = false;
  // He answered the page and has not entered the chat yet (F10).
  bool sysop_answered_page = false;
};

// Draws the key line: the page bell, the shell and the chat state, on the
// local screen only.
void DrawKeyLine(doorio::Door& door, const KeyLineChat& chat);

}  // namespace gabblebox::door
