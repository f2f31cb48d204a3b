#pragma once
// The "@" codes of door text. "@X" plus two hexadecimal digits (background,
// then foreground) sets the colour; "@Xb", "@Xi" and "@Xn" make the local
// colour blinking, inverse or normal again; "@@" shows nothing; a word
// between two "@" is a macro; a lone "@" swallows itself and the character
// after it.

#include <string>
#include <string_view>

#include "doorio/door_context.h"

namespace gabblebox::doorio {

// Shows a text on both sides: redraws the status line, then walks the text.
// Ordinary characters are queued for the caller as they are (bytes of the PC
// character set, TAB included: the caller's terminal keeps its own tab
// stops) and written into the current local window; colour codes and macro
// values go through DoorSendRaw. "@Xb", "@Xi" and "@Xn" send nothing: the
// caller's colour sequences set bold without a reset, so an attribute sent
// for them would outlast the next colour code there while it ends here.
// Afterwards the carrier is checked once.
void InterpretAt(Door& door, std::string_view text);

// The text as the caller would see it, for centring: the same walk, keeping
// ordinary characters, dropping the codes and putting in macro values (whose
// actions, such as "@CLS@", happen while measuring).
std::string VisibleText(Door& door, std::string_view text);

}  // namespace gabblebox::doorio
