#include "doorio/show_file.h"

#include <optional>
#include <string_view>

#include "doorio/at_interpreter.h"
#include "doorio/door_keys.h"
#include "doorio/door_line.h"
#include "doorio/door_output.h"
#include "doorio/paging_prompts.h"
#include "doorio/pc_colours.h"
#include "platform/files.h"

namespace gabblebox::doorio {
namespace {

constexpr int kAnsiGraphics = 1;
constexpr int kPageLines = 24;
constexpr int kNoMorePrompts = 25;  // the count never comes back to 24
constexpr int kStopCount = -1;

bool IsStopKey(std::string_view key) {
  return key == " " || key == "\x0b" || key == "\x18";
}

// A key from either side stops the display when it is a stop key.
bool StopAsked(Door& door) {
  std::string caller_key;
  DoorReadByte(door, caller_key);  // checks the carrier; nothing when none waits
  const std::string local_key = DoorLocalKey(door);
  return IsStopKey(caller_key) || IsStopKey(local_key);
}

// The next line of the file without its line end (CR LF or LF).
std::string_view NextLine(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::string GraphicsFileName(const std::string& name) { return name + "G"; }

void DoorShowFile(Door& door, const std::string& name, int graphics_alternative, int pause,
                  int wait_at_end) {
  std::string path = name;
  if (graphics_alternative == 1 && door.caller.graphics == kAnsiGraphics &&
      platform::PathExists(GraphicsFileName(name))) {
    path = GraphicsFileName(name);
  }
  const std::optional<std::string> text = platform::ReadWholeFile(path);
  if (!text) {
    DoorWrite(door, door.session.missing_file_text, true, 1, kLightRed);
  } else {
    door.screen.SetCursorVisible(true);
    std::string_view rest = *text;
    int count = 0;
    while (!rest.empty()) {
      InterpretAt(door, NextLine(rest));
      DoorNewLines(door, 1);
      if (StopAsked(door)) break;
      if (++count == kPageLines) {
        if (pause == 0) {
          count = kNoMorePrompts;
        } else {
          const std::string answer = DoorMorePrompt(door);
          count = answer == "N" ? kStopCount : answer == "C" ? kNoMorePrompts : 0;
        }
      }
      if (count == kStopCount) break;
    }
  }
  if (wait_at_end == 1) DoorPressAnyKey(door);
}

}  // namespace gabblebox::doorio
