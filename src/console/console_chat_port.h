#pragma once
// The chat screen's port over the console program: its writes go on the
// console screen, its keys come from the local keyboard (all of them the
// caller's: there is no sysop to break in), its waits watch the signals. The
// chat log's request is only pretended to be sent.

#include <string>

#include "chat/chat_port.h"
#include "console/console_end.h"
#include "console/console_program.h"
#include "platform/files.h"

namespace gabblebox::console {

class ConsoleChatPort final : public chat::ChatPort {
 public:
  explicit ConsoleChatPort(ConsoleProgram& program) : program_(program) {}

  void ClearScreen(int banner_phase) override {
    program_.session_.banner_phase = banner_phase;
    program_.screen_.Clear();
    // The screen file's lines start at the top, their shimmer at its start.
    program_.screen_file_ = {};
  }
  void ShowScreenFile(const std::string& name, int most_lines) override {
    program_.host_.DrawScreenFile(program_.DataPath(name), most_lines, program_.screen_file_);
  }
  void Banner(std::string_view text) override {
    DrawConsoleBanner(program_.screen_, text, program_.settings_.banner_fill, program_.session_.banner_phase);
  }
  void WriteLine(std::string_view text, int colour, bool line_end) override {
    program_.screen_.Colour(colour, std::nullopt);
    program_.screen_.Print(text, line_end);
  }
  void NewLine() override { program_.screen_.Print("", true); }

  void Locate(int row, int column) override { program_.screen_.Locate(row, column); }
  // On black, as every row of the chat screen is.
  void Type(std::string_view text, int colour) override {
    program_.screen_.Colour(colour, 0);
    program_.screen_.Print(text, false);
  }
  void Rubout(int row, int column) override {
    program_.screen_.Locate(row, column);
    program_.screen_.Print(" ", false);
    program_.screen_.Locate(row, column);
  }

  chat::KeyPoll NextKey() override {
    // The caller's colour stands from every poll on (the exit screen's clear
    // takes the colour the chat left).
    program_.screen_.Colour(kCallerColour, std::nullopt);
    return {program_.host_.Key(), false};
  }
  void AwaitKeys(platform::MonoTime deadline) override { program_.host_.AwaitKey(deadline); }
  void PauseUntil(platform::MonoTime deadline) override { program_.host_.PauseUntil(deadline); }

  void AppendLog(std::initializer_list<std::string_view> lines) override { program_.AppendLog(lines); }
  bool ChatLogExists() const override { return platform::PathExists(program_.DataPath("chatlog.txt")); }

 private:
  static constexpr int kCallerColour = 14;
  ConsoleProgram& program_;
};

}  // namespace gabblebox::console
