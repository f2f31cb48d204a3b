#pragma once
// The console's menu and its items: paging with a reason, the status check,
// feedback, the emergency page and quit. Each showing of the menu returns
// what comes next: the menu again, the chat or the end.

#include <string>

#include "chat/chat_files.h"
#include "chat/next_screen.h"
#include "console/console_host.h"
#include "console/console_program.h"
#include "console/console_settings.h"
#include "platform/random.h"

namespace gabblebox::console {

class ConsoleMenu {
 public:
  // `settings` are read before the menu is first shown; `files` holds the
  // chat log the items write to and the data directory's files.
  ConsoleMenu(ConsoleHost& host, ConsoleSession& session, const ConsoleSettings& settings, chat::ChatFiles& files,
              chat::ScreenFileState& screen_file, platform::Random& random, const std::string& data_dir)
      : host_(host), session_(session), settings_(settings), files_(files), screen_file_(screen_file),
        random_(random), data_dir_(data_dir) {}

  // The menu, once: what the caller chose comes next (the menu again after
  // an item that goes back to it).
  chat::NextScreen Show();

 private:
  std::string ReadConsoleLine(bool masked);
  // The paging dots and the hold, then the arrival; the chat comes next.
  void PageAndHold();
  void Arrival();
  void AppendLog(std::initializer_list<std::string_view> lines) { files_.AppendLog(lines); }

  ConsoleHost& host_;
  platform::ConsoleScreen& screen_ = host_.screen();
  ConsoleSession& session_;
  const ConsoleSettings& settings_;
  chat::ChatFiles& files_;
  chat::ScreenFileState& screen_file_;
  platform::Random& random_;
  const std::string& data_dir_;
};

}  // namespace gabblebox::console
