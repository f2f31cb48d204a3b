#include "doorio/paging_prompts.h"

#include "doorio/door_input.h"
#include "doorio/door_line.h"
#include "doorio/door_output.h"
#include "doorio/pc_colours.h"
#include "doorio/text_items.h"
#include "doorio/time_warnings.h"

namespace gabblebox::doorio {
namespace {

// One key, echoed, without the line end after it.
std::string PromptKey(Door& door) {
  door.session.no_line_end = 1;
  return DoorInput(door, "", 0, kInputSingleKey, kYellow);
}

}  // namespace

void DoorEraseLine(Door& door) {
  platform::ScreenPosition cursor;
  door.screen.ReadCursor(door.Window(), cursor);
  for (int i = 1; i < cursor.column; ++i) {
    door.screen.Write(door.Window(), "\b \b");
    DoorSendRaw(door, "\b \b");
  }
}

std::string DoorMorePrompt(Door& door) {
  DoorWrite(door, "More [@X0CY@X0E]es, [@X0CN@X0E]o, [@X0CC@X0E]ontinous? ", false, 0, kYellow);
  std::string answer = UpperAscii(PromptKey(door));
  if (answer != "Y" && answer != "N" && answer != "C") answer = "Y";
  door.session.utility_result = answer;
  door.session.last_input = answer;
  DoorEraseLine(door);
  return answer;
}

void DoorPressAnyKey(Door& door) {
  DoorWrite(door, "                         Press [@X0CANY KEY@X0E] to continue:", false, 0,
            kYellow);
  PromptKey(door);
  DoorEraseLine(door);
}

void DoorRunUtility(Door& door) {
  DoorPagingPrompts prompts(door);
  DoorSession& s = door.session;
  DoorUtility(s.utility_command, s.utility_argument, s.utility_result,
              {s.time_check_suppression, door.clock, prompts});
}

void InstallInputHooks(Door& door) {
  door.hooks.time_warnings = DoorTimeWarnings;
  door.hooks.more_prompt = [](Door& d) { DoorMorePrompt(d); };
  door.hooks.wait_prompt = DoorPressAnyKey;
}

}  // namespace gabblebox::doorio
