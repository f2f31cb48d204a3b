#pragma once
// The door's side of the attach socket. It listens on the node's socket,
// answers listings, sends the node's status to those who follow it, gives
// every watcher the local screen (encoded once when it has changed, at the
// door's waits, and sent to each) and one of them at a time the local
// keyboard (his keys queued here for the door to read). Everything is
// non-blocking: a client that stops reading, sends garbage or goes away
// mid-message is dropped and the session never waits for one. With nobody
// connected nothing is encoded or sent, and the door only wakes when
// someone connects.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "door/attach_protocol.h"
#include "platform/event_set.h"
#include "platform/text_screen.h"
#include "platform/unique_fd.h"
#include "platform/unix_socket.h"

namespace gabblebox::door {

// Who may attach to a door run by `door_uid`: that user and root.
bool PeerMayAttach(long peer_uid, long door_uid);

class AttachServer;

// The server of `node`'s socket in the attach directory `directory` (made
// when missing), admitting this process's user and root. Throws Failure when
// the directory or the socket cannot be used.
std::unique_ptr<AttachServer> ListenForSysop(const std::string& directory, int node,
                                            const platform::TextScreen& screen);

class AttachServer {
 public:
  using StatusSource = std::function<NodeStatus()>;
  using PeerCheck = std::function<bool(long peer_uid)>;

  // Serves on the socket at `socket_path` (removed when the server goes),
  // admitting the peers `may_attach` lets in. Throws Failure when it cannot
  // listen there.
  AttachServer(const std::string& socket_path, int node, const platform::TextScreen& screen, PeerCheck may_attach);
  // Tells every watcher the door has ended and removes the socket.
  ~AttachServer();
  AttachServer(const AttachServer&) = delete;
  AttachServer& operator=(const AttachServer&) = delete;

  void SetStatusSource(StatusSource status) { status_ = std::move(status); }

  // Readable while a connection, a client's bytes or room for its output
  // waits; the door's waits poll it. Other descriptors may join it
  // (WatchAlso): the node's own terminal.
  int Fd() const { return events_.Fd(); }
  void WatchAlso(int fd) { events_.Watch(fd, true, false); }
  void StopWatching(int fd) { events_.Unwatch(fd); }

  // Takes what has come (connections, frames) and sends what is queued,
  // without waiting.
  void Service();
  // The watchers brought up to date: the screen when it has changed since
  // the last frame, the bell when it was rung, and the status when it has
  // changed.
  void Refresh();

  // A sysop's client holds the keyboard.
  bool KeyboardHeld() const { return holder_ != nullptr; }
  // The number of the keyboard's holding now (counted from 1 over the door's
  // life), 0 when nobody holds it: a sysop who let go or detached and came
  // back is another holding.
  std::uint64_t KeyboardHolding() const { return holder_ != nullptr ? holdings_ : 0; }
  // The keys of the sysop holding the keyboard, as the local keyboard gives
  // them.
  bool KeyWaiting() const { return !keys_.empty(); }
  std::string ReadKey();
  // A line shown to the sysop holding the keyboard only: it answers his key.
  void Notice(std::string_view text);

  // Keys an attached sysop may have queued before the door reads them.
  static constexpr std::size_t kMostQueuedKeys = 256;
  // Output held for a client that does not read; past this it is dropped.
  static constexpr std::size_t kMostHeldOutput = 256 * 1024;
  // Connections that have not yet said what they want.
  static constexpr std::size_t kMostWaiting = 4;
  // Watching and status clients; past this a client is refused.
  static constexpr std::size_t kMostClients = 32;

 private:
  enum class Role {
    kWaiting,  // has not said what it wants
    kWatch,    // the screen, bell, notices and status ('A' or 'W')
    kUpdates,  // the status alone ('U')
  };
  struct Connection {
    platform::Socket socket;
    FrameReader reader{AttachSide::kClient};
    std::string out;
    Role role = Role::kWaiting;
    // What this client was last sent.
    std::uint64_t screen_sent = 0;  // the screen's number (0: none yet)
    std::uint64_t bells_sent = 0;
    std::string status_sent;
  };

  void Accept();
  void Read(Connection& c);
  void Answer(Connection& c, const AttachFrame& frame);
  // A client that asked to watch or follow the status, unless the node has
  // all the clients it takes.
  bool Join(Connection& c, Role role);
  void LetGo(Connection& c);
  NodeStatus CurrentStatus() const;
  // The screen, bell and status frames due to each client that is not
  // behind; connections that fail are only marked, and dropped by the caller
  // (a connection may be in use further up).
  void SendDue(bool with_status = true);
  // Marked connections dropped, then what is due sent to the rest (who now
  // see them gone).
  void Settle();
  void Send(Connection& c, std::string_view bytes);
  void Flush(Connection& c);
  void Drop(Connection* c);
  void DropMarked();
  Connection* Find(int fd);

  platform::ListeningSocket listening_;
  int node_;
  const platform::TextScreen& screen_;
  PeerCheck may_attach_;
  StatusSource status_;
  platform::EventSet events_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<Connection*> to_drop_;
  Connection* holder_ = nullptr;
  std::uint64_t holdings_ = 0;
  std::deque<std::string> keys_;
  // The screen as last encoded, its number (counted up on every change) and
  // what of the local screen it was taken from.
  std::string screen_payload_;
  std::uint64_t screen_number_ = 0;
  std::uint64_t encoded_generation_ = 0;
  platform::ScreenPosition encoded_cursor_;
  bool encoded_cursor_shown_ = true;
};

}  // namespace gabblebox::door
