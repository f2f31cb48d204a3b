#pragma once
// The caller menu and its items: paging with a reason, the status check,
// feedback, the emergency page, quit and the archive download. Each showing
// of the menu returns what comes next: the menu again, the chat or the end.

#include <string>
#include <vector>

#include "chat/chat_files.h"
#include "chat/next_screen.h"
#include "door/chat_settings.h"
#include "door/door_host.h"
#include "door/door_program.h"
#include "platform/random.h"

namespace gabblebox::door {

class CallerMenu {
 public:
  // `settings` are read before the menu is first shown; `files` holds the
  // chat log the items write to.
  CallerMenu(DoorHost& host, ChatSession& session, SessionActivity& activity, const ChatSettings& settings,
             chat::ChatFiles& files, chat::ScreenFileState& screen_file, platform::Random& random,
             const DoorProgramOptions& options)
      : host_(host), session_(session), activity_(activity), settings_(settings), files_(files),
        screen_file_(screen_file), random_(random), options_(options) {}

  // The menu, once: what the caller chose comes next (the menu again after
  // an item that goes back to it).
  chat::NextScreen Show();

 private:
  // The caller's line at a prompt, echoed in `echo_colour`, or as stars
  // when `masked`.
  std::string ReadCallerLine(int echo_colour, bool masked = false);
  // The page and the wait for the sysop; the chat comes next.
  chat::NextScreen PageSysop();
  void SysopArrives();
  void WaitAnyKey();
  chat::NextScreen Download();
  void DrawKeyLine();
  void SetActivity(Activity now);
  void AppendLog(std::initializer_list<std::string_view> lines) { files_.AppendLog(lines); }
  // Tells the sysop about a page wherever he is: the node's status says a
  // page waits, and the page command (when one is set) runs with the node,
  // the kind ("page", "feedback", "emergency"), the caller's name and the
  // reason as its arguments (and the node's page under the web address,
  // when there is one), in the background, once per kind and session.
  void PageAlert(const std::string& kind, const std::string& reason);

  DoorHost& host_;
  doorio::Door& door_ = host_.door();
  ChatSession& session_;
  SessionActivity& activity_;
  const ChatSettings& settings_;
  chat::ChatFiles& files_;
  chat::ScreenFileState& screen_file_;
  platform::Random& random_;
  const DoorProgramOptions& options_;
  std::vector<std::string> alerted_;  // the kinds of page alert sent
};

}  // namespace gabblebox::door
