#pragma once
// The chat screen as the engine sees it: the one interface through which the
// engine types into the upper window, lets the chat screen read keys while
// it waits, writes the chat log and ends the session. Both programs' chat
// screen (chat::ChatFrontEnd) implements it over their ports, and the tests
// with a fake on a fake clock. What a
// screen may lack (a sysop, a chat log) has a default that says so.

#include <string_view>

#include "engine/session_end.h"
#include "platform/clock.h"

namespace gabblebox::engine {

class ChatSurface {
 public:
  virtual ~ChatSurface() = default;

  // Cursor to a screen position (1-based).
  virtual void Locate(int row, int column) = 0;
  // One character at the cursor, no bell, no line end; the cursor moves on.
  virtual void WriteChar(char c, int colour) = 0;
  // A text at the cursor (the upper window's redraw after a scroll).
  virtual void Write(std::string_view text, int colour) = 0;

  // The chat screen's key step, run by every wait of the typing: it waits
  // for a key of either side until `deadline` at the latest (sleeping, never
  // spinning), handles at most the keys that arrived (echo, sysop keys; a
  // completed caller line goes to Conversation::OnCallerLine from in here),
  // and reports each caller key through Conversation::OnCallerKey. It may
  // return before the deadline.
  virtual void KeyStep(platform::MonoTime deadline) = 0;
  // Waits until `deadline` without reading keys (the pause before hanging
  // up); output already written still goes out.
  virtual void Sleep(platform::MonoTime deadline) = 0;

  // One line appended to chatlog.txt; by default there is no log.
  virtual void AppendChatLog(std::string_view /*line*/) {}

  // The sysop has broken in (F10); the engine falls silent. By default
  // there is no sysop, and no chat log to show.
  virtual bool SysopInChat() const { return false; }
  // The caller record says the caller is the sysop.
  virtual bool CallerIsSysop() const { return false; }
  virtual bool ChatLogExists() const { return false; }
  // chatlog.txt to the caller, with More prompts.
  virtual void ShowChatLog() {}

  // Ends the session; never returns. The default throws SessionEnd for the
  // one place that runs the session to catch.
  [[noreturn]] virtual void EndSession(EndCause cause) { throw SessionEnd(cause); }
};

// A chat screen nobody watches, on a fake clock: what is typed goes nowhere,
// no key ever comes, and every wait runs to its deadline at once. For
// measuring the typing in virtual time.
class UnwatchedSurface : public ChatSurface {
 public:
  explicit UnwatchedSurface(platform::FakeClock& clock) : clock_(clock) {}
  void Locate(int, int) override {}
  void WriteChar(char, int) override {}
  void Write(std::string_view, int) override {}
  void KeyStep(platform::MonoTime deadline) override { clock_.AdvanceTo(deadline); }
  void Sleep(platform::MonoTime deadline) override { clock_.AdvanceTo(deadline); }

 private:
  platform::FakeClock& clock_;
};

}  // namespace gabblebox::engine
