#include "engine/typing_profile.h"

#include <algorithm>

namespace gabblebox::engine {

double Odds(double percent) {
  if (percent == 0) return 100000;
  if (percent < 1) return 1;
  return 100 / percent;
}

TypingProfile MakeTypingProfile(const TypingSettings& settings) {
  const auto& s = settings.s;
  TypingProfile p;
  p.char_base = 15 / s[0];
  p.char_base -= 0.75 * p.char_base;
  p.char_delay = p.char_base;
  p.char_jitter = 0.75 * p.char_base;
  p.think_jitter = s[1] / 2;
  p.think_base = s[1] * 2 / 3;
  p.notice_jitter = s[2] * 3;
  p.notice_base = s[2] * 2 / 3;
  p.typo_odds = Odds(s[3]);
  p.run_on_odds = Odds(s[4]);
  p.keep_odds = Odds(s[5]);
  return p;
}

TypingProfile MakeConsoleTypingProfile(TypingSettings settings) {
  auto& s = settings.s;
  s[3] = std::min(s[3], 100.0);
  s[4] = std::min(s[4], 99.0);
  s[5] = std::min(s[5], 100.0);
  TypingProfile p = MakeTypingProfile(settings);
  auto odds = [](double value) { return value == 0 ? 100000 : 100 / value; };
  p.typo_odds = odds(s[3]);
  p.run_on_odds = odds(s[4]);
  p.keep_odds = odds(s[5]);
  return p;
}

void StartAdmission(TypingProfile& p) {
  p.think_jitter = 5;
  p.think_base /= 3;
  p.char_delay /= 3;
  p.char_jitter = 1;
  p.notice_base = 1;
  p.typo_odds = 0;  // below 1: a typo before every character from column 2
}

void EndAdmission(TypingProfile& p) {
  p.char_delay = 1;
  p.char_jitter = 1;
  p.think_jitter = 1;
  p.think_base = 0.01;
}

}  // namespace gabblebox::engine
