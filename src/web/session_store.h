#pragma once
// The browsers logged in: a random 256-bit token each, held in memory only,
// ended by logout or after an hour with no use. Expiry is checked when the
// store is used, so nothing runs while nobody is connected.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace gabblebox::web {

// 32 fresh random bytes for a token (the system's randomness in the program,
// a fixed sequence in tests).
using TokenBytes = std::function<std::string()>;
TokenBytes SystemTokenBytes();

class SessionStore {
 public:
  static constexpr std::chrono::hours kIdleLimit{1};
  // Past this many, a new log-in ends the session used longest ago.
  static constexpr std::size_t kMaxSessions = 32;

  SessionStore(const platform::Clock& clock, TokenBytes token_bytes);

  // A new session; its token as 64 lowercase hex digits (the cookie's value).
  std::string Start();

  // Whether `token` is a live session; a live one counts as used now.
  bool Use(std::string_view token);

  // A browser's WebSocket of the session opened or closed: a session with
  // one open is not idle, and its idle hour starts when the last closes.
  void SocketOpened(std::string_view token);
  void SocketClosed(std::string_view token);

  // Logout: the session is gone at once.
  void End(std::string_view token);

  std::size_t Count();

 private:
  struct Session {
    std::string token;
    platform::MonoTime last_use;
    int open_sockets = 0;
  };
  void DropExpired();
  Session* Find(std::string_view token);

  const platform::Clock& clock_;
  TokenBytes token_bytes_;
  std::vector<Session> sessions_;
};

}  // namespace gabblebox::web
