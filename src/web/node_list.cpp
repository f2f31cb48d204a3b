#include "web/node_list.h"

#include <sys/inotify.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <boost/asio/post.hpp>

#include "door/attach_directory.h"
#include "platform/failure.h"
#include "platform/process_identity.h"
#include "web/node_json.h"

namespace gabblebox::web {
namespace {

// A socket made (bound: its door is not yet listening), the lock beside it
// let go (its door listens now), a socket moved in. Doors that end are seen
// on their connections.
constexpr std::uint32_t kDirectoryEvents = IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR;

}  // namespace

NodeList::NodeList(boost::asio::io_context& io, std::string run_dir, BrowserSink sink)
    : io_(io), run_dir_(std::move(run_dir)), sink_(std::move(sink)), inotify_(io), first_list_(io) {}

std::shared_ptr<NodeList> NodeList::Open(boost::asio::io_context& io, const std::string& run_dir, BrowserSink sink) {
  std::shared_ptr<NodeList> list(new NodeList(io, run_dir, std::move(sink)));
  // Started on the loop, so that the sink hears nothing before the caller
  // has the list.
  boost::asio::post(io, [weak = std::weak_ptr<NodeList>(list)] {
    if (const auto list = weak.lock()) list->Start();
  });
  return list;
}

void NodeList::Start() {
  if (closed_) return;
  try {
    door::PrepareAttachDirectory(run_dir_, platform::EffectiveUserId());
  } catch (const platform::Failure& failure) {
    Fail(failure.what());
    return;
  }
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    Fail("The gateway cannot watch " + run_dir_ + " for doors.");
    return;
  }
  inotify_.assign(fd);
  WatchDirectory();
  if (closed_) return;
  ReadEvents();
  Scan();
  // Doors answer a status connection at once; the first list waits a
  // moment for them, not for ever.
  if (AllAnswered()) {
    SendList();
    return;
  }
  first_list_.expires_after(kFirstListWait);
  first_list_.async_wait([weak = weak_from_this()](const boost::system::error_code& error) {
    const auto self = weak.lock();
    if (!error && self != nullptr && !self->closed_ && !self->first_sent_) self->SendList();
  });
}

void NodeList::WatchDirectory() {
  if (::inotify_add_watch(inotify_.native_handle(), run_dir_.c_str(), kDirectoryEvents) < 0) {
    Fail("The gateway cannot watch " + run_dir_ + " for doors.");
  }
}

void NodeList::ReadEvents() {
  // The list's owner keeps it: a read in progress does not.
  inotify_.async_read_some(boost::asio::buffer(events_), [weak = weak_from_this()](
                                                             const boost::system::error_code& error, std::size_t got) {
    const auto self = weak.lock();
    if (error || self == nullptr || self->closed_) return;
    bool rescan = false;
    bool watch_gone = false;
    for (std::size_t at = 0; at + sizeof(inotify_event) <= got;) {
      inotify_event event;
      std::memcpy(&event, self->events_.data() + at, sizeof event);
      if (event.mask & IN_IGNORED) watch_gone = true;  // the directory was removed
      if (event.mask & (kDirectoryEvents | IN_Q_OVERFLOW)) rescan = true;
      at += sizeof(inotify_event) + event.len;
    }
    if (watch_gone) {
      // Made again, as the next door would make it.
      try {
        door::PrepareAttachDirectory(self->run_dir_, platform::EffectiveUserId());
      } catch (const platform::Failure& failure) {
        self->Fail(failure.what());
        return;
      }
      self->WatchDirectory();
      if (self->closed_) return;
      rescan = true;
    }
    if (rescan) self->Scan();
    if (!self->closed_) self->ReadEvents();
  });
}

void NodeList::Scan() {
  const std::weak_ptr<NodeList> weak = weak_from_this();
  for (const int node : door::NodesWithSockets(run_dir_)) {
    if (nodes_.contains(node)) continue;
    auto link = DoorLink::Connect(io_, door::NodeSocketPath(run_dir_, node));
    if (link == nullptr) continue;  // left by a door that was killed, or not yet listening
    nodes_[node].link = link;
    link->Start(door::AttachType::kUpdates,
                {.frame =
                     [weak, node](const door::AttachFrame& frame) {
                       auto list = weak.lock();
                       if (list == nullptr) return;
                       if (frame.type == door::AttachType::kStatus) {
                         list->OnStatus(node, frame.payload);
                       } else if (frame.type == door::AttachType::kEnded || frame.type == door::AttachType::kRefused) {
                         list->OnEnd(node);
                       }
                     },
                 .ended =
                     [weak, node](LinkEnd) {
                       if (auto list = weak.lock()) list->OnEnd(node);
                     }});
  }
}

void NodeList::OnStatus(int node, std::string_view payload) {
  if (closed_) return;
  const auto found = nodes_.find(node);
  if (found == nodes_.end()) return;
  if (const auto status = door::DecodeStatus(payload)) {
    found->second.status = *status;
    found->second.status->node = node;  // the socket's number is the one the node page opens
  }
  Changed();
}

void NodeList::OnEnd(int node) {
  if (closed_) return;
  const auto found = nodes_.find(node);
  if (found == nodes_.end()) return;
  found->second.link->Close();
  nodes_.erase(found);
  Changed();
}

bool NodeList::AllAnswered() const {
  return std::all_of(nodes_.begin(), nodes_.end(), [](const auto& n) { return n.second.status.has_value(); });
}

void NodeList::Changed() {
  // The first list waits for every door's first status, then goes.
  if (first_sent_ || AllAnswered()) SendList();
}

void NodeList::SendList() {
  std::vector<door::NodeStatus> statuses;
  for (const auto& [node, n] : nodes_) {
    if (n.status) statuses.push_back(*n.status);
  }
  std::string message = NodesMessage(statuses);
  first_sent_ = true;
  first_list_.cancel();
  if (message == sent_) return;  // a status that changed nothing the list shows
  sent_ = message;
  sink_.text(std::move(message));
}

void NodeList::Fail(const std::string& text) {
  if (closed_) return;
  Close();
  sink_.text(TextMessage("error", text));
  sink_.closed();
}

NodeList::~NodeList() { Close(); }

void NodeList::Close() {
  if (closed_) return;
  closed_ = true;
  first_list_.cancel();
  boost::system::error_code ignored;
  inotify_.close(ignored);
  for (auto& [node, n] : nodes_) n.link->Close();
  nodes_.clear();
}

}  // namespace gabblebox::web
