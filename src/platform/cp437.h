#pragma once
// The PC character set (code page 437) as Unicode, for drawing the local
// screen on a terminal and for turning the sysop's typed characters back into
// the bytes the door works with.

#include <cstdint>
#include <optional>
#include <string>

namespace gabblebox::platform {

// The glyph the PC shows for a byte in video memory. Codes 00h-1Fh and 7Fh are
// the PC's symbol glyphs (smileys, card suits, arrows, the house), not control
// characters; 00h shows as a blank.
char32_t Cp437ToUnicode(std::uint8_t code);

// The byte for a typed character: ASCII as itself (controls included, they are
// keys too), the characters of 80h-FFh as their code; anything else has none.
// The symbol glyphs of 01h-1Fh and 7Fh are not mapped back: those codes are
// control keys when typed.
std::optional<std::uint8_t> UnicodeToCp437(char32_t c);

// Appends `c`, a character of the Basic Multilingual Plane (every glyph above
// is one), to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace gabblebox::platform
