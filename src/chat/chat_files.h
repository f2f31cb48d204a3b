#pragma once
// What both programs read at start-up for the chat, once their own settings
// are known: the typing's set-up (speeds.dat, key.lst), the chat log, and
// the response base with the engine's state over it.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat_flavour.h"
#include "engine/chat_log.h"
#include "engine/conversation.h"
#include "engine/engine_state.h"
#include "engine/reply_codes.h"
#include "engine/response_base.h"
#include "platform/clock.h"

namespace gabblebox::chat {

// Where a screen file's display has got to (the menu's chat1.asc, the chat
// screen's chat2.asc): the row its next line goes on and the shimmer's
// place. Each new screen starts it afresh.
struct ScreenFileState {
  int next_row = 1;
  long shimmer_offset = 4;
};

// What the start-up takes from the program's own settings.
struct ChatFileSettings {
  std::string directory;  // the data files, each found by its name in any case
  std::string emergency_password;  // replaces "|" in replies
  engine::ReplyNames names;        // for {CALLER}, {BOARD} and {SYSOP} in replies
  double chatlog_limit = 0;        // bytes
};

struct ChatFiles {
  // Reads them in order: the typing's files (TypingFileError when one cannot
  // be used), the chat log (begun afresh at its limit; a Failure when it
  // cannot be opened), talk.dat (ResponseBaseError when it cannot be read or
  // used), and logs the session's start. False when talk.dat is empty: the
  // chat log is open then, and nothing more is read.
  bool Open(const ChatFileSettings& settings, const ChatFlavour& flavour, const platform::Clock& clock);
  // The file `name` in `directory`, found in any case.
  static std::string PathIn(const std::string& directory, const std::string& name);
  // The first `most_lines` lines of a screen file (chat1.asc, chat2.asc);
  // a Failure when it cannot be read.
  static std::vector<std::string> ScreenFileLines(const std::string& path, int most_lines);

  // Lines appended to the chat log, once it is open.
  void AppendLog(std::initializer_list<std::string_view> lines) {
    if (log) log->Append(lines);
  }

  engine::ConversationSetup setup;
  std::optional<engine::ChatLog> log;
  std::unique_ptr<engine::ResponseBase> base;
  std::optional<engine::EngineState> state;
};

}  // namespace gabblebox::chat
