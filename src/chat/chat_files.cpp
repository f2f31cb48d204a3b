#include "chat/chat_files.h"

#include <algorithm>
#include <cerrno>

#include "engine/response_base_error.h"
#include "engine/text_lines.h"
#include "engine/typing_settings.h"
#include "platform/files.h"

namespace gabblebox::chat {

std::string ChatFiles::PathIn(const std::string& directory, const std::string& name) {
  return platform::FileInAnyCase(directory + "/" + name);
}

std::vector<std::string> ChatFiles::ScreenFileLines(const std::string& path, int most_lines) {
  const auto bytes = platform::ReadWholeFile(path);
  if (!bytes) throw platform::Failure(platform::CannotReadText(path, errno));
  std::vector<std::string> lines = engine::TextLines(*bytes);
  if (lines.size() > static_cast<std::size_t>(std::max(most_lines, 0))) lines.resize(static_cast<std::size_t>(most_lines));
  return lines;
}

bool ChatFiles::Open(const ChatFileSettings& settings, const ChatFlavour& flavour, const platform::Clock& clock) {
  const std::string& dir = settings.directory;
  // The typing settings (and the neighbouring keys the typos take).
  setup = engine::LoadTypingFiles(dir);
  if (flavour.console_typing_limits) {
    setup.profile = engine::MakeConsoleTypingProfile(engine::ReadTypingSettings(dir));
  }
  setup.emergency_password = settings.emergency_password;
  setup.names = settings.names;
  setup.flavour = flavour.engine;

  // The chat log, begun afresh at its limit.
  log.emplace(PathIn(dir, "chatlog.txt"), settings.chatlog_limit);

  // An empty talk.dat stops the program at once.
  const std::string dat = PathIn(dir, "talk.dat");
  const auto bytes = platform::ReadWholeFile(dat);
  if (!bytes) throw engine::ResponseBaseError(platform::CannotReadText(dat, errno));
  if (bytes->empty()) return false;

  // The response base: its index (rebuilt when stale), the counts and tables.
  base = engine::ResponseBase::Open(dir);
  state.emplace(*base);

  // The session's start in the chat log.
  AppendLog({"", engine::SessionStartLine(clock.Now()), ""});
  return true;
}

}  // namespace gabblebox::chat
