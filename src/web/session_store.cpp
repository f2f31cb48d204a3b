/*
 * Keeps the logged-in browsers in one vector. Find drops expired sessions before it looks a token
 * up, and Use, SocketOpened, SocketClosed and End all go through it, so an expired token is
 * unknown to each of them. There is no lock here, and the pointer Find returns holds only until
 * the vector next changes.
 */
#include "web/session_store.h"

#include <sodium.h>

#include <algorithm>

#include "platform/failure.h"

namespace gabblebox::web {
namespace {

constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kTokenDigits = 2 * kTokenBytes;

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char b : bytes) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 15]);
  }
  return text;
}

}  // namespace

TokenBytes SystemTokenBytes() {
  return [] {
    if (::sodium_init() < 0) throw platform::Failure("the cryptography library cannot start");
    std::string bytes(kTokenBytes, '\0');
    ::randombytes_buf(bytes.data(), bytes.size());
    return bytes;
  };
}

SessionStore::SessionStore(const platform::Clock& clock, TokenBytes token_bytes)
    : clock_(clock), token_bytes_(std::move(token_bytes)) {}

std::string SessionStore::Start() {
  DropExpired();
  if (sessions_.size() >= kMaxSessions) {
    // The victim is chosen by last use alone, so a session with an open socket can be ended here
    // too.
    const auto oldest = std::min_element(sessions_.begin(), sessions_.end(), [](const Session& a, const Session& b) {
      return a.last_use < b.last_use;
    });
    sessions_.erase(oldest);
  }
  std::string token = Hex(token_bytes_());
  // Find compares exactly kTokenDigits bytes of each stored token, so a shorter one must not get
  // in.
  if (token.size() != kTokenDigits) throw platform::Failure("a session token is not 32 bytes");
  sessions_.push_back({token, clock_.Monotonic(), 0});
  return token;
}

void SessionStore::DropExpired() {
  const platform::MonoTime now = clock_.Monotonic();
  // A session idle for exactly kIdleLimit is already expired.
  std::erase_if(sessions_, [&](const Session& s) { return s.open_sockets == 0 && now - s.last_use >= kIdleLimit; });
}

SessionStore::Session* SessionStore::Find(std::string_view token) {
  DropExpired();
  // This check must come before the loop: sodium_memcmp reads 64 bytes whatever the length of
  // `token`.
  if (token.size() != kTokenDigits) return nullptr;
  // Every session is compared in full, so the time taken says nothing of
  // how much of a guessed token was right.
  Session* found = nullptr;
  for (Session& s : sessions_) {
    if (::sodium_memcmp(s.token.data(), token.data(), kTokenDigits) == 0) found = &s;
  }
  return found;
}

bool SessionStore::Use(std::string_view token) {
  Session* s = Find(token);
  if (s == nullptr) return false;
  s->last_use = clock_.Monotonic();
  return true;
}

void SessionStore::SocketOpened(std::string_view token) {
  if (Session* s = Find(token)) {
    ++s->open_sockets;
    s->last_use = clock_.Monotonic();
  }
}

void SessionStore::SocketClosed(std::string_view token) {
  // The session may have been ended while its socket was open; the close then finds nothing and
  // does nothing.
  if (Session* s = Find(token); s != nullptr && s->open_sockets > 0) {
    --s->open_sockets;
    s->last_use = clock_.Monotonic();
  }
}

void SessionStore::End(std::string_view token) {
  if (Session* s = Find(token)) {
    sessions_.erase(sessions_.begin() + (s - sessions_.data()));
  }
}

std::size_t SessionStore::Count() {
  DropExpired();
  return sessions_.size();
}

}  // namespace gabblebox::web
