#pragma once
// One connection from the gateway to a running door's attach socket, on the
// gateway's Asio loop: the version byte and the first request go out at
// once, the door's frames come back one by one to a handler, and what the
// gateway sends (keys, holding the keyboard) is queued behind whatever is
// still being written. The door's frame reader and encoder are the ones the
// door itself uses.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>

#include "door/attach_protocol.h"

namespace gabblebox::web {

// How a link came to its end.
enum class LinkEnd {
  kClosed,        // the door closed it (after 'E' or 'R'), or went away
  kBroken,        // the door sent what is no attach frame
  kWrongVersion,  // the door speaks another version of the protocol
};

class DoorLink : public std::enable_shared_from_this<DoorLink> {
 public:
  struct Handlers {
    std::function<void(const door::AttachFrame&)> frame;
    std::function<void(LinkEnd)> ended;  // once, after the last frame
  };

  // A connection to the socket at `path`, made now (a door's socket takes
  // connections without waiting); none when nobody listens there (a socket
  // left by a door that was killed, or none at all), `error` saying why.
  static std::shared_ptr<DoorLink> Connect(boost::asio::io_context& io, const std::string& path,
                                           int* error = nullptr);

  // Sends the version byte and `request` ('W', 'U', ...), and from now on
  // hands the door's frames to `handlers`.
  void Start(door::AttachType request, Handlers handlers);
  // Bytes held for a door that has stopped reading (one running a program
  // for its caller); frames past this are dropped, as the door would drop
  // keys past its own queue.
  static constexpr std::size_t kMostQueued = 16 * 1024;

  // A frame to the door, after those before it.
  void Send(door::AttachType type, std::string_view payload = {});
  // Closes the connection; no handler is called after this.
  void Close();
  bool Open() const { return !closed_; }

 private:
  explicit DoorLink(boost::asio::local::stream_protocol::socket socket) : socket_(std::move(socket)) {}
  void Read();
  void Write();
  void End(LinkEnd end);

  boost::asio::local::stream_protocol::socket socket_;
  door::FrameReader reader_{door::AttachSide::kDoor};
  Handlers handlers_;
  std::array<char, 8192> buffer_{};
  std::string queued_;   // waiting for the write in progress
  std::string writing_;  // the write in progress
  bool closed_ = false;
};

}  // namespace gabblebox::web
