#pragma once
// The chat screen's port over the door program: what it writes goes through
// the library (what is typed shown as it is, never read for "@" codes), its
// keys come from the door's poll of both keyboards (where the sysop's own
// keys are taken), its waits watch the carrier, the time limit and the
// status line, and the sysop may break in.

#include <string>

#include "chat/chat_port.h"
#include "door/door_program.h"
#include "door/exit_screen.h"

namespace gabblebox::door {

class DoorChatPort final : public chat::ChatPort {
 public:
  explicit DoorChatPort(DoorProgram& program) : program_(program) {}

  void ClearScreen(int banner_phase) override;
  void ShowScreenFile(const std::string& name, int most_lines) override {
    program_.host_.ShowScreenFile(program_.DataPath(name), most_lines, program_.screen_file_);
  }
  void Banner(std::string_view text) override {
    DrawBanner(program_.host_, text, program_.settings_.banner_fill, program_.session_.banner_phase);
  }
  void WriteLine(std::string_view text, int colour, bool line_end) override {
    program_.host_.Write(text, line_end ? 1 : 0, colour);
  }
  void NewLine() override { program_.host_.NewLines(1); }
  void FrameDrawn() override { program_.ChatFrameDrawn(); }

  void Locate(int row, int column) override { program_.host_.Locate(row, column); }
  void Type(std::string_view text, int colour) override { program_.host_.WriteTyped(text, colour); }
  void Rubout(int row, int column) override;

  chat::KeyPoll NextKey() override { return program_.PollChatKeys(); }
  void AwaitKeys(platform::MonoTime deadline) override { program_.host_.AwaitKeys(deadline); }
  void PauseUntil(platform::MonoTime deadline) override { program_.host_.PauseUntil(deadline); }

  void AppendLog(std::initializer_list<std::string_view> lines) override { program_.AppendLog(lines); }
  bool SysopInChat() const override { return program_.session_.sysop_in_chat; }
  bool CallerIsSysop() const override { return program_.door_.caller.caller_is_sysop != 0; }
  bool ChatLogExists() const override;
  void ShowChatLog() override;

 private:
  DoorProgram& program_;
};

}  // namespace gabblebox::door
