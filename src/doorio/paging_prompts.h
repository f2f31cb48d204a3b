#pragma once
// The paging prompts: the More prompt (yes, no or continuous) and the
// Press-any-key prompt, each on one line and erased after the answer; and
// how the door installs them and the time warnings.

#include <string>

#include "doorio/door_context.h"
#include "doorio/door_utility.h"

namespace gabblebox::doorio {

// Takes back the current row up to the cursor on both screens: backspace,
// blank, backspace for every column before the cursor's.
void DoorEraseLine(Door& door);

// "More [Y]es, [N]o, [C]ontinous? " and one key: "Y", "N" or "C" (any other
// key, Enter included, counts as "Y"), kept as the utility result and the
// last input. The prompt is erased afterwards.
std::string DoorMorePrompt(Door& door);

// "Press [ANY KEY] to continue:" and one key; the prompt is erased afterwards.
void DoorPressAnyKey(Door& door);

// The prompts as DoorUtility reaches them ("MORE", "PRES").
class DoorPagingPrompts final : public UtilityPrompts {
 public:
  explicit DoorPagingPrompts(Door& door) : door_(door) {}
  std::string MorePrompt() override { return DoorMorePrompt(door_); }
  void PressAnyKeyPrompt() override { DoorPressAnyKey(door_); }

 private:
  Door& door_;
};

// DoorUtility on the session's utility command, argument and result texts.
void DoorRunUtility(Door& door);

// Installs the time warnings and the two prompts as the door's hooks (the
// output path's time check, "@MORE@" and "@WAIT@").
void InstallInputHooks(Door& door);

}  // namespace gabblebox::doorio
