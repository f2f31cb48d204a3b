#pragma once
// DoorInput: a prompt and a line (or a single key) typed by the caller or the
// sysop, with the keyboard inactivity limit, the time warnings, the status
// line, the sysop's function keys and the sysop's chat (F10 to start, Escape
// to end).

#include <string>
#include <string_view>

#include "doorio/door_context.h"

namespace gabblebox::doorio {

// Line ends 5: start in the sysop's chat and return when it ends.
inline constexpr int kInputStartInChat = 5;
// Maximum length -1: one key, returned as soon as it is typed.
inline constexpr int kInputSingleKey = -1;

// Shows the prompt (in prompt_colour) and `line_ends` line ends, then reads
// keys until Enter, or one key in single-key mode. max_length 0 is
// unlimited; keys beyond it are ignored, as are keys outside the accepted
// characters (so a NUL from the caller). Backspace takes back one character.
// Every typed character restarts the inactivity deadline; when it passes,
// "Sorry, but your keyboard time has expired!" and the door is closed. The
// result is also the session's last input. Ends with one line end, unless
// the no-line-end flag was set, which is then cleared.
//
// While it waits for a key it sleeps (DoorWaitForKey) until a key comes,
// the deadline passes or the time of day reaches the next minute.
std::string DoorInput(Door& door, std::string_view prompt, int line_ends, int max_length,
                      int prompt_colour);

// The keyboard inactivity limit has passed: "Sorry, but your keyboard time
// has expired!" and the door is closed. Also for a host's own prompts, so
// that a node nobody types at is given back to the board.
[[noreturn]] void DoorKeyboardTimeExpired(Door& door);

}  // namespace gabblebox::doorio
