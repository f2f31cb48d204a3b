#pragma once
// The chat screen both programs show, over a port each implements: the
// caller's window (rows 15 to 20) and its editing, with the row broken at
// its last blank and the window scrolled when it is full; each finished
// line goes to the chat log and to the engine.

#include <string>
#include <string_view>

#include "chat/chat_flavour.h"
#include "chat/chat_port.h"
#include "engine/caller_window.h"
#include "engine/conversation.h"

namespace gabblebox::chat {

class ChatFrontEnd {
 public:
  ChatFrontEnd(ChatPort& port, ChatFlavour flavour) : port_(port), flavour_(flavour) {}

  // A key of the caller's (not empty): echoed in the window, Backspace taking
  // one back, Enter ending the line (logged under `caller_name` and answered
  // by `conversation`).
  void OnCallerKey(const std::string& key, engine::Conversation& conversation, std::string_view caller_name);
  // Enter: the cursor's row ends and the cursor goes to the next one.
  void BreakCallerLine();
  // The caller's row is full: broken at its last blank, the unfinished word
  // going on at the start of the next row.
  void WrapCallerRow();
  // The last three rows to the top of the window, the rest blank.
  void ScrollCallerWindow();

  engine::CallerWindow& caller_window() { return window_; }
  const ChatFlavour& flavour() const { return flavour_; }

 private:
  // A key that types a character, or Enter or Backspace.
  bool IsTextKey(const std::string& key) const;

  ChatPort& port_;
  ChatFlavour flavour_;
  engine::CallerWindow window_;
};

}  // namespace gabblebox::chat
