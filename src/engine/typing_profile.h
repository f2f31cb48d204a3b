#pragma once
// How the pretended sysop types: delays in seconds and odds (1 in N), made
// once from speeds.dat and changed only by the admission.

#include "engine/typing_settings.h"

namespace gabblebox::engine {

struct TypingProfile {
  double char_base = 0;      // delay of an ordinary character
  double char_delay = 0;     // delay of the character being typed; sticky
  double char_jitter = 0;    // bound of a character's random extra delay
  double think_base = 0;     // thinking pause before a reply
  double think_jitter = 0;
  double notice_base = 0;    // pause before typos are corrected
  double notice_jitter = 0;
  double typo_odds = 0;      // a typo before a character
  double run_on_odds = 0;    // one more wrong character after a wrong one
  double keep_odds = 0;      // a wrong character is left standing
};

// A percentage as odds: 0 is practically never (100000), below 1 every
// time (1), otherwise 100 / x.
double Odds(double percent);

TypingProfile MakeTypingProfile(const TypingSettings& settings);

// The console program's profile: S4 and S6 are lowered to 100 and S5 to 99,
// and each odds is 100000 for 0 and 100 / value otherwise (no floor at 1,
// so 0.5 gives 200).
TypingProfile MakeConsoleTypingProfile(TypingSettings settings);

// The admission types fast and badly, then slowly and cleanly.
void StartAdmission(TypingProfile& profile);
void EndAdmission(TypingProfile& profile);

}  // namespace gabblebox::engine
