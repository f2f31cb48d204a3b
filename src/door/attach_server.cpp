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
      status_([node] { return NodeStatus{node, "", "starting", "", false}; }) {
  events_.Watch(listening_.Fd(), true, false);
}

AttachServer::~AttachServer() {
  SendScreen();  // the last screen: the goodbye
  if (attached_ != nullptr) {
    Send(*attached_, EncodeFrame(AttachType::kEnded, "The door on node " + std::to_string(node_) + " has ended."));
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
  // Room came for a client that was behind: it gets the screen as it is now.
  SendScreen();
  DropMarked();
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
    const auto waiting = [](const auto& c) { return !c->attached; };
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
  if (c.attached) {
    if (frame.type != AttachType::kKeys) {
      Drop(&c);
      return;
    }
    const std::string& bytes = frame.payload;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const std::size_t length = bytes[i] == '\0' ? 2 : 1;  // whole keys: the reader checked
      if (keys_.size() < kMostQueuedKeys) keys_.push_back(bytes.substr(i, length));
      i += length - 1;
    }
    return;
  }
  switch (frame.type) {
    case AttachType::kQuery: {
      NodeStatus status = status_();
      status.attached = attached_ != nullptr;
      Send(c, EncodeFrame(AttachType::kStatus, EncodeStatus(status)));
      Drop(&c);
      return;
    }
    case AttachType::kAttach:
      if (attached_ != nullptr) {
        Send(c, EncodeFrame(AttachType::kRefused,
                            "A sysop is already attached to node " + std::to_string(node_) + "."));
        Drop(&c);
        return;
      }
      c.attached = true;
      attached_ = &c;
      ++attachments_;
      sent_screen_.clear();
      sent_bells_ = screen_.BellCount();  // bells rung before he came are not his
      SendScreen();
      return;
    default:  // keys before attaching
      Drop(&c);
      return;
  }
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
    if (c == attached_) {
      attached_ = nullptr;
      keys_.clear();
    }
    // A last word (a refusal, a status) goes out if the socket takes it.
    if (!c->out.empty()) (void)c->socket.SendSome(c->out);
    events_.Unwatch(c->socket.Fd());
    std::erase_if(connections_, [c](const auto& owned) { return owned.get() == c; });
  }
  to_drop_.clear();
}

void AttachServer::Refresh() {
  SendScreen();
  DropMarked();
}

void AttachServer::SendScreen() {
  if (attached_ == nullptr || !attached_->out.empty()) return;  // nobody, or he is still behind
  Connection& c = *attached_;
  const platform::ScreenPosition cursor = screen_.VisibleCursor();
  const bool cursor_shown = screen_.CursorVisible();
  if (sent_screen_.empty() || screen_.Generation() != sent_generation_ || cursor != sent_cursor_ ||
      cursor_shown != sent_cursor_shown_) {
    sent_generation_ = screen_.Generation();
    sent_cursor_ = cursor;
    sent_cursor_shown_ = cursor_shown;
    std::string payload = EncodeScreen(screen_);
    if (payload != sent_screen_) {
      Send(c, EncodeFrame(AttachType::kScreen, payload));
      sent_screen_ = std::move(payload);
    }
  }
  if (screen_.BellCount() != sent_bells_) {
    sent_bells_ = screen_.BellCount();
    Send(c, EncodeFrame(AttachType::kBell));
  }
}

std::string AttachServer::ReadKey() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void AttachServer::Notice(std::string_view text) {
  if (attached_ == nullptr) return;
  Send(*attached_, EncodeFrame(AttachType::kNotice, text.substr(0, kMostTextPayload)));
  DropMarked();
}

}  // namespace gabblebox::door
