#pragma once
// DoorUtility: the small text utilities the host program and the library
// call through three texts, a command word, an argument and a result.

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace gabblebox::doorio {

// The paging prompts, which belong to the output path.
class UtilityPrompts {
 public:
  virtual ~UtilityPrompts() = default;
  // The More prompt's answer: "Y", "N" or "C".
  virtual std::string MorePrompt() = 0;
  virtual void PressAnyKeyPrompt() = 0;
};

struct UtilityContext {
  std::string_view code_key;  // the time-check suppression text, key of "CODE"
  const platform::Clock& clock;
  UtilityPrompts& prompts;
};

// The command is upper-cased in place and recognised by its first four
// characters ("REVERSECHAR" and "REVERSEBIT" by 11 and 10): LTRI, RTRI,
// UPPE, LOWE, DAYO, MORE, PRES, EXIS, NAME, CODE. An unknown command, and a
// command that gives no result, leave `result` as it was.
void DoorUtility(std::string& command, const std::string& argument, std::string& result,
                 const UtilityContext& context);

// Day of the week of the date, 1 = Sunday to 7 = Saturday.
int DayOfWeek(const platform::WallTime& date);

// Name case: blanks trimmed at both ends; the first character and each one
// after ".", "'" or a blank in capitals (a-z), every other A-Z in small letters.
std::string NameCase(std::string_view text);

// Each byte XOR the key's byte (the key repeated as needed), minus 128,
// modulo 256; an empty key gives the text unchanged.
std::string CodeText(std::string_view text, std::string_view key);

}  // namespace gabblebox::doorio
