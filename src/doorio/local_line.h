#pragma once
// The writer of the local screen's bottom row: pieces of text placed one
// after another on row 25, for the sysop only.

#include <string_view>

#include "doorio/door_context.h"

namespace gabblebox::doorio {

// Writes the text on row 25 from the bottom-line column in (foreground,
// background), after a pending centring. With end_line the rest of the row
// is blanked and the next piece starts at column 1 again. A text that does
// not fit before column 80 is dropped. Nothing is sent to the caller; the
// main window is selected afterwards with its cursor where it was.
void DoorLocalLine(Door& door, std::string_view text, bool end_line, int foreground,
                   int background);

}  // namespace gabblebox::doorio
