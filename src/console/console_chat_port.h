#pragma once
// The chat screen's port over the console program: its writes go on the
// console screen in the colour asked for on black, its keys come from the
// local keyboard (all of them the caller's: there is no sysop to break in),
// its waits watch the signals.

#include <string>

#include "chat/chat_port.h"
#include "console/console_program.h"

namespace gabblebox::console {

class ConsoleChatPort final : public chat::ChatPort {
 public:
  explicit ConsoleChatPort(ConsoleProgram& program) : program_(program) {}

  void Locate(int row, int column) override { program_.screen.Locate(row, column); }
  void Type(std::string_view text, int colour) override {
    program_.screen.Colour(colour, 0);
    program_.screen.Print(text, false);
  }
  void Rubout(int row, int column) override {
    program_.screen.Locate(row, column);
    program_.screen.Print(" ", false);
    program_.screen.Locate(row, column);
  }
  chat::KeyPoll NextKey() override {
    // The caller's colour stands from every poll on (the exit screen's clear
    // takes the colour the chat left).
    program_.screen.Colour(kCallerColour, std::nullopt);
    return {program_.Key(), false};
  }
  void AwaitKeys(platform::MonoTime deadline) override { program_.AwaitKey(deadline); }
  void PauseUntil(platform::MonoTime deadline) override { program_.PauseUntil(deadline); }
  void AppendLog(std::initializer_list<std::string_view> lines) override { program_.AppendLog(lines); }

 private:
  static constexpr int kCallerColour = 14;
  ConsoleProgram& program_;
};

}  // namespace gabblebox::console
