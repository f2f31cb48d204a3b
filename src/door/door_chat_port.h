#pragma once
// The chat screen's port over the door program: what it writes goes through
// the library (shown as typed, never read for "@" codes), its keys come from
// the door's poll of both keyboards (where the sysop's own keys are taken),
// its waits watch the carrier, the time limit and the status line.

#include <string>

#include "chat/chat_port.h"
#include "door/door_program.h"

namespace gabblebox::door {

class DoorChatPort final : public chat::ChatPort {
 public:
  explicit DoorChatPort(DoorProgram& program) : program_(program) {}

  void Locate(int row, int column) override { program_.Locate(row, column); }
  void Type(std::string_view text, int colour) override { program_.WriteTyped(text, colour); }
  void Rubout(int, int) override {
    // The library takes a text's last character back with the cursor.
    std::string last(1, ' ');
    program_.Backspace(last);
  }
  chat::KeyPoll NextKey() override { return program_.PollChatKeys(); }
  void AwaitKeys(platform::MonoTime deadline) override { program_.AwaitKeys(deadline); }
  void PauseUntil(platform::MonoTime deadline) override { program_.PauseUntil(deadline); }
  void AppendLog(std::initializer_list<std::string_view> lines) override { program_.AppendLog(lines); }

 private:
  DoorProgram& program_;
};

}  // namespace gabblebox::door
