#pragma once
// The chat screen as the engine types into it, over the console program:
// each character placed with the console screen's Locate and written with its
// Print in the engine's colour, its waits running the caller's key step, its
// log lines going to the chat log. There is no sysop to break in, and the
// caller is never the sysop (the interface's defaults).

#include "console/console_program.h"
#include "engine/chat_surface.h"
#include "platform/files.h"

namespace gabblebox::console {

class ConsoleChatSurface final : public engine::ChatSurface {
 public:
  explicit ConsoleChatSurface(ConsoleProgram& program) : program_(program) {}

  void Locate(int row, int column) override { program_.screen.Locate(row, column); }
  void WriteChar(char c, int colour) override { Write(std::string_view(&c, 1), colour); }
  void Write(std::string_view text, int colour) override {
    program_.screen.Colour(colour, 0);
    program_.screen.Print(text, false);
  }
  void KeyStep(platform::MonoTime deadline) override { program_.ChatKeyStep(deadline); }
  void Sleep(platform::MonoTime deadline) override { program_.PauseUntil(deadline); }
  void AppendChatLog(std::string_view line) override { program_.AppendLog({line}); }
  bool ChatLogExists() const override { return platform::PathExists(program_.DataPath("chatlog.txt")); }
  void ShowChatLog() override {}  // the console only pretends to send it

 private:
  ConsoleProgram& program_;
};

}  // namespace gabblebox::console
