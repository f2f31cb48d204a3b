#pragma once
// The door's side of the attach socket. It listens on the node's socket,
// answers listings, and gives one sysop at a time the local screen (sent
// when it has changed, at the door's waits) and the local keyboard (his keys
// queued here for the door to read). Everything is non-blocking: a client
// that stops reading, sends garbage or goes away mid-message is dropped and
// the session never waits for one. With nobody attached nothing is encoded
// or sent, and the door only wakes when someone connects.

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
  // Tells an attached sysop the door has ended and removes the socket.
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
  // The attached sysop's terminal brought up to date: the screen when it has
  // changed since the last frame, and the bell when it was rung.
  void Refresh();

  bool Attached() const { return attached_ != nullptr; }
  // The number of the sysop's attachment now (counted from 1 over the
  // door's life), 0 when nobody is attached: a sysop who detached and came
  // back is another attachment.
  std::uint64_t Attachment() const { return attached_ != nullptr ? attachments_ : 0; }
  // The attached sysop's keys, as the local keyboard gives them.
  bool KeyWaiting() const { return !keys_.empty(); }
  std::string ReadKey();
  // A line shown on the attached terminal only.
  void Notice(std::string_view text);

  // Keys an attached sysop may have queued before the door reads them.
  static constexpr std::size_t kMostQueuedKeys = 256;
  // Output held for a client that does not read; past this it is dropped.
  static constexpr std::size_t kMostHeldOutput = 256 * 1024;
  // Connections that have not yet said what they want.
  static constexpr std::size_t kMostWaiting = 4;

 private:
  struct Connection {
    platform::Socket socket;
    FrameReader reader{AttachSide::kClient};
    std::string out;
    bool attached = false;
  };

  void Accept();
  void Read(Connection& c);
  void Answer(Connection& c, const AttachFrame& frame);
  // The screen and bell frames due; connections that fail are only marked,
  // and dropped by the caller (a connection may be in use further up).
  void SendScreen();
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
  Connection* attached_ = nullptr;
  std::uint64_t attachments_ = 0;
  std::deque<std::string> keys_;
  // What the attached terminal was last sent.
  std::uint64_t sent_generation_ = 0;
  std::uint64_t sent_bells_ = 0;
  platform::ScreenPosition sent_cursor_;
  bool sent_cursor_shown_ = true;
  std::string sent_screen_;
};

}  // namespace gabblebox::door
