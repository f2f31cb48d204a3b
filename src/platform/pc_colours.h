#pragma once
// The 16 PC text colours by name, the numbers of the colour attribute:
// foregrounds 0-15, backgrounds 0-7 (a higher one sets the attribute's blink
// bit too). The screens pass colours by these names; the numbers stay in the
// attribute byte and in the "@X" codes of texts.

namespace gabblebox::platform::colours {

inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
// Added to a foreground: the blinking form of the colour.
inline constexpr int kBlinking = 16;

}  // namespace gabblebox::platform::colours
