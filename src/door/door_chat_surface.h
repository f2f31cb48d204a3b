#pragma once
// The chat screen as the engine types into it, over the door program: the
// engine's writes go through the library (shown as typed, never read for
// "@" codes), its waits run the chat screen's key step, and its log lines
// go to the chat log.

#include "door/door_program.h"
#include "engine/chat_surface.h"

namespace gabblebox::door {

class DoorChatSurface final : public engine::ChatSurface {
 public:
  explicit DoorChatSurface(DoorProgram& program) : program_(program) {}

  void Locate(int row, int column) override { program_.Locate(row, column); }
  void WriteChar(char c, int colour) override { program_.WriteTyped(std::string_view(&c, 1), colour); }
  void Write(std::string_view text, int colour) override { program_.WriteTyped(text, colour); }
  void KeyStep(platform::MonoTime deadline) override { program_.ChatKeyStep(deadline); }
  void Sleep(platform::MonoTime deadline) override { program_.PauseUntil(deadline); }
  void AppendChatLog(std::string_view line) override { program_.AppendLog({line}); }
  bool SysopInChat() const override { return program_.session.sysop_in_chat; }
  bool CallerIsSysop() const override { return program_.door.caller.caller_is_sysop != 0; }
  bool ChatLogExists() const override;
  void ShowChatLog() override;

 private:
  DoorProgram& program_;
};

}  // namespace gabblebox::door
