#include "door/attach_server.h"

#include <algorithm>

#include "door/attach_directory.h"
#include "platform/process_identity.h"
#include "platform/unix_socket.h"

namespace gabblebox::door {
namespace {

// One read's worth; a client's frames are taken after each read, so no more
// than this and one frame are ever held for it.
constexpr std::size_t kReadSize = 4096;
// Reads per connection and service, so that a flooding client cannot keep
// the door from its session.
constexpr int kMostReads = 4;

std::string VersionByte() { return std::string(1, static_cast<char>(kAttachVersion)); }

}  // namespace

bool PeerMayAttach(long peer_uid, long door_uid) { return peer_uid >= 0 && (peer_uid == door_uid || peer_uid == 0); }

std::unique_ptr<AttachServer> ListenForSysop(const std::string& directory, int node,
                                            const platform::TextScreen& screen) {
  const uid_t own_uid = platform::EffectiveUserId();
  const long uid = static_cast<long>(own_uid);
  PrepareAttachDirectory(directory, own_uid);
  const std::string path = NodeSocketPath(directory, node);
  return std::make_unique<AttachServer>(path, node, screen, [uid](long peer) { return PeerMayAttach(peer, uid); });
}

AttachServer::AttachServer(const std::string& socket_path, int node, const platform::TextScreen& screen,
                           PeerCheck may_attach)
    : listening_(socket_path),
      node_(node),
      screen_(screen),
      may_attach_(std::move(may_attach)),
      status_([node] {
        NodeStatus status;
        status.node = node;
        status.activity = "starting";
        return status;
      }) {
  events_.Watch(listening_.Fd(), true, false);
}

AttachServer::~AttachServer() {
  DropMarked();
  // The last screen (the goodbye); not the status, whose source (the
  // session) may be gone already.
  SendDue(false);
  for (auto& c : connections_) {
    if (c->role != Role::kWaiting) {
      Send(*c, EncodeFrame(AttachType::kEnded, "The door on node " + std::to_string(node_) + " has ended."));
    }
  }
  DropMarked();
  for (auto& c : connections_) events_.Unwatch(c->socket.Fd());
  connections_.clear();
}

AttachServer::Connection* AttachServer::Find(int fd) {
  for (auto& c : connections_) {
    if (c->socket.Fd() == fd) return c.get();
  }
  return nullptr;
}

void AttachServer::Service() {
  for (const platform::ReadyFd& ready : events_.Ready()) {
    if (ready.fd == listening_.Fd()) {
      Accept();
      continue;
    }
    Connection* c = Find(ready.fd);
    if (c == nullptr) continue;  // another descriptor of the set (the node's terminal)
    if (ready.writable) Flush(*c);
    if (ready.readable || ready.hung_up) Read(*c);
  }
  // A newcomer's first frames; and room came for a client that was behind:
  // it gets the screen as it is now.
  Settle();
}

void AttachServer::Accept() {
  for (;;) {
    platform::Socket socket = platform::AcceptConnection(listening_.Fd());
    if (!socket.Valid()) return;
    if (!may_attach_(socket.PeerUid())) {
      const std::string refusal =
          VersionByte() + EncodeFrame(AttachType::kRefused, "This door runs as another user; you may not attach.");
      (void)socket.SendSome(refusal);
      continue;
    }
    // Room for one more: the oldest that has said nothing yet gives way.
    const auto waiting = [](const auto& c) { return c->role == Role::kWaiting; };
    if (static_cast<std::size_t>(std::count_if(connections_.begin(), connections_.end(), waiting)) >= kMostWaiting) {
      Drop(std::find_if(connections_.begin(), connections_.end(), waiting)->get());
      DropMarked();
    }
    auto c = std::make_unique<Connection>();
    c->socket = std::move(socket);
    events_.Watch(c->socket.Fd(), true, false);
    Send(*c, VersionByte());
    connections_.push_back(std::move(c));
    Read(*connections_.back());  // what it sent with its connection
  }
}

void AttachServer::Read(Connection& c) {
  char buffer[kReadSize];
  for (int i = 0; i < kMostReads; ++i) {
    const platform::Transfer got = c.socket.ReceiveSome(buffer);
    if (got.end == platform::Transfer::End::kWouldBlock) return;
    if (got.end == platform::Transfer::End::kClosed) {  // gone (perhaps mid-message), or broken
      Drop(&c);
      return;
    }
    c.reader.Feed(std::string_view(buffer, got.bytes));
    while (auto frame = c.reader.Next()) {
      Answer(c, *frame);
      if (std::find(to_drop_.begin(), to_drop_.end(), &c) != to_drop_.end()) return;
    }
    if (c.reader.Broken()) {
      if (c.reader.WrongVersion()) {
        Send(c, EncodeFrame(AttachType::kRefused, "This door speaks attach protocol version " +
                                                      std::to_string(kAttachVersion) + "."));
      }
      Drop(&c);
      return;
    }
  }
}

void AttachServer::Answer(Connection& c, const AttachFrame& frame) {
  switch (c.role) {
    case Role::kWaiting:
      switch (frame.type) {
        case AttachType::kQuery:
          Send(c, EncodeFrame(AttachType::kStatus, EncodeStatus(CurrentStatus())));
          Drop(&c);
          return;
        case AttachType::kAttach:
          if (holder_ != nullptr) {
            Send(c, EncodeFrame(AttachType::kRefused,
                                "A sysop is already attached to node " + std::to_string(node_) + "."));
            Drop(&c);
            return;
          }
          if (Join(c, Role::kWatch)) {
            holder_ = &c;
            ++holdings_;
          }
          return;
        case AttachType::kWatch:
          Join(c, Role::kWatch);
          return;
        case AttachType::kUpdates:
          Join(c, Role::kUpdates);
          return;
        default:  // keys, or the keyboard, before saying what it wants
          Drop(&c);
          return;
      }
    case Role::kWatch:
      switch (frame.type) {
        case AttachType::kKeys: {
          if (&c != holder_) return;  // another sysop has the keyboard: his keys count, not these
          const std::string& bytes = frame.payload;
          for (std::size_t i = 0; i < bytes.size(); ++i) {
            const std::size_t length = bytes[i] == '\0' ? 2 : 1;  // whole keys: the reader checked
            if (keys_.size() < kMostQueuedKeys) keys_.push_back(bytes.substr(i, length));
            i += length - 1;
          }
          return;
        }
        case AttachType::kHold:
          if (holder_ == nullptr) {
            holder_ = &c;
            ++holdings_;
          }
          Send(c, EncodeFrame(AttachType::kKeyboard,
                              EncodeKeyboard(holder_ == &c, "another sysop has the keyboard")));
          return;
        case AttachType::kLetGo:
          LetGo(c);
          Send(c, EncodeFrame(AttachType::kKeyboard, EncodeKeyboard(false)));
          return;
        default:
          Drop(&c);
          return;
      }
    case Role::kUpdates:  // says nothing more
      Drop(&c);
      return;
  }
}

bool AttachServer::Join(Connection& c, Role role) {
  const auto joined = [](const auto& other) { return other->role != Role::kWaiting; };
  if (static_cast<std::size_t>(std::count_if(connections_.begin(), connections_.end(), joined)) >= kMostClients) {
    Send(c, EncodeFrame(AttachType::kRefused, "Node " + std::to_string(node_) + " has all the watchers it takes (" +
                                                  std::to_string(kMostClients) + ")."));
    Drop(&c);
    return false;
  }
  c.role = role;
  c.bells_sent = screen_.BellCount();  // bells rung before he came are not his
  return true;  // his first frames go out with the next frames due
}

void AttachServer::LetGo(Connection& c) {
  if (holder_ != &c) return;
  holder_ = nullptr;
  keys_.clear();
}

NodeStatus AttachServer::CurrentStatus() const {
  NodeStatus status = status_();
  status.keyboard_held = holder_ != nullptr;
  status.watchers = static_cast<int>(
      std::count_if(connections_.begin(), connections_.end(), [](const auto& c) { return c->role == Role::kWatch; }));
  return status;
}

void AttachServer::Send(Connection& c, std::string_view bytes) {
  c.out.append(bytes);
  Flush(c);
  if (c.out.size() > kMostHeldOutput) Drop(&c);  // he has stopped reading
}

void AttachServer::Flush(Connection& c) {
  while (!c.out.empty()) {
    const platform::Transfer sent = c.socket.SendSome(c.out);
    if (sent.end == platform::Transfer::End::kWouldBlock) break;
    if (sent.end == platform::Transfer::End::kClosed) {
      c.out.clear();
      Drop(&c);
      return;
    }
    c.out.erase(0, sent.bytes);
  }
  events_.Watch(c.socket.Fd(), true, !c.out.empty());
}

void AttachServer::Drop(Connection* c) {
  if (std::find(to_drop_.begin(), to_drop_.end(), c) == to_drop_.end()) to_drop_.push_back(c);
}

void AttachServer::DropMarked() {
  for (Connection* c : to_drop_) {
    LetGo(*c);
    // A last word (a refusal, a status) goes out if the socket takes it.
    if (!c->out.empty()) (void)c->socket.SendSome(c->out);
    events_.Unwatch(c->socket.Fd());
    std::erase_if(connections_, [c](const auto& owned) { return owned.get() == c; });
  }
  to_drop_.clear();
}

void AttachServer::Settle() {
  DropMarked();
  SendDue();
  DropMarked();
}

void AttachServer::Refresh() { Settle(); }

void AttachServer::SendDue(bool with_status) {
  bool watched = false, followed = false;
  for (const auto& c : connections_) {
    watched = watched || c->role == Role::kWatch;
    followed = followed || c->role != Role::kWaiting;
  }
  if (!followed) return;  // nobody: nothing is encoded

  if (watched) {
    const platform::ScreenPosition cursor = screen_.VisibleCursor();
    const bool cursor_shown = screen_.CursorVisible();
    if (screen_number_ == 0 || screen_.Generation() != encoded_generation_ || cursor != encoded_cursor_ ||
        cursor_shown != encoded_cursor_shown_) {
      encoded_generation_ = screen_.Generation();
      encoded_cursor_ = cursor;
      encoded_cursor_shown_ = cursor_shown;
      std::string payload = EncodeScreen(screen_);
      if (payload != screen_payload_) {
        screen_payload_ = std::move(payload);
        ++screen_number_;
      }
    }
  }
  const std::string status = with_status ? EncodeStatus(CurrentStatus()) : std::string();
  const std::uint64_t bells = screen_.BellCount();
  for (auto& owned : connections_) {
    Connection& c = *owned;
    if (c.role == Role::kWaiting || !c.out.empty()) continue;  // not his, or he is still behind
    if (c.role == Role::kWatch) {
      if (c.screen_sent != screen_number_) {
        c.screen_sent = screen_number_;
        Send(c, EncodeFrame(AttachType::kScreen, screen_payload_));
      }
      if (c.bells_sent != bells) {
        c.bells_sent = bells;
        Send(c, EncodeFrame(AttachType::kBell));
      }
    }
    if (with_status && c.status_sent != status) {
      c.status_sent = status;
      Send(c, EncodeFrame(AttachType::kStatus, status));
    }
  }
}

std::string AttachServer::ReadKey() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void AttachServer::Notice(std::string_view text) {
  if (holder_ == nullptr) return;
  Send(*holder_, EncodeFrame(AttachType::kNotice, text.substr(0, kMostTextPayload)));
  DropMarked();
}

}  // namespace gabblebox::door
