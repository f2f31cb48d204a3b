#pragma once
// The chat screen both programs show, over a port each implements: the
// screen's frame, the opening line and the chat loop; the caller's window
// (rows 15 to 20) and its editing, with the row broken at its last blank and
// the window scrolled when it is full, each finished line going to the chat
// log and to the engine. It holds what the chat reads at start-up (the
// typing's set-up, the chat log, the response base and the engine's state),
// and to the engine it is the chat surface it types into.

#include <memory>
#include <string>
#include <string_view>

#include "chat/chat_files.h"
#include "chat/chat_flavour.h"
#include "chat/chat_port.h"
#include "engine/caller_window.h"
#include "engine/conversation.h"
#include "engine/opening_line.h"

namespace gabblebox::chat {

// What a chat begins with besides the files: why the caller came, and the
// names on the banners.
struct ChatStart {
  engine::OpeningCause opening;  // feedback, an emergency, a page's reason
  std::string sysop_name;
  std::string board_name;
  std::string caller_name;
};

class ChatFrontEnd final : public engine::ChatSurface {
 public:
  ChatFrontEnd(ChatPort& port, const platform::Clock& clock, platform::Random& random, ChatFlavour flavour);
  ~ChatFrontEnd() override;

  // Start-up's part for the chat (ChatFiles::Open); false when talk.dat is
  // empty.
  bool OpenFiles(const ChatFileSettings& settings) { return files_.Open(settings, flavour_, clock_); }
  // The chat screen, after OpenFiles: the frame, the opening line, then the caller's keys and
  // the engine's replies and idle prompts until the session ends (by an
  // exception: engine::SessionEnd, or the program's own).
  [[noreturn]] void Run(ChatStart start);

  // One poll of the keys; false when nothing came.
  bool HandleKeys();
  // A key of the caller's (not empty): echoed in the window, Backspace taking
  // one back, Enter ending the line (logged and answered).
  void OnCallerKey(const std::string& key);
  // Enter: the cursor's row ends and the cursor goes to the next one.
  void BreakCallerLine();
  // The caller's row is full: broken at its last blank, the unfinished word
  // going on at the start of the next row.
  void WrapCallerRow();
  // The last three rows to the top of the window, the rest blank.
  void ScrollCallerWindow();

  ChatFiles& files() { return files_; }
  engine::CallerWindow& caller_window() { return window_; }
  // The engine at work; null before Run.
  engine::Conversation* conversation() { return conversation_.get(); }
  const ChatFlavour& flavour() const { return flavour_; }

  // engine::ChatSurface: the engine's typing through the port.
  void Locate(int row, int column) override { port_.Locate(row, column); }
  void WriteChar(char c, int colour) override { port_.Type(std::string_view(&c, 1), colour); }
  void Write(std::string_view text, int colour) override { port_.Type(text, colour); }
  // The engine's waits: handles what has arrived, else sleeps until a key or
  // the deadline and handles that.
  void KeyStep(platform::MonoTime deadline) override;
  void Sleep(platform::MonoTime deadline) override { port_.PauseUntil(deadline); }
  void AppendChatLog(std::string_view line) override { port_.AppendLog({line}); }
  bool SysopInChat() const override { return port_.SysopInChat(); }
  bool CallerIsSysop() const override { return port_.CallerIsSysop(); }
  bool ChatLogExists() const override { return port_.ChatLogExists(); }
  void ShowChatLog() override { port_.ShowChatLog(); }

 private:
  void DrawFrame(const ChatStart& start);
  // A key that types a character, or Enter or Backspace.
  bool IsTextKey(const std::string& key) const;

  ChatPort& port_;
  const platform::Clock& clock_;
  platform::Random& random_;
  ChatFlavour flavour_;
  ChatFiles files_;
  engine::CallerWindow window_;
  std::string caller_log_name_;
  std::unique_ptr<engine::Conversation> conversation_;
};

}  // namespace gabblebox::chat
