#pragma once
// The live list of one browser's nodes: a status connection ('U') to each
// door with a socket in the attach directory, the directory watched by
// inotify for doors that start, and the whole list sent to the browser at
// once and on every change. A socket nobody listens on (its door was
// killed) is skipped. While nobody watches the list there is no list: no
// connection, no watch, no timer.

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

#include "door/attach_protocol.h"
#include "web/browser_sink.h"
#include "web/door_link.h"

namespace gabblebox::web {

class NodeList : public std::enable_shared_from_this<NodeList> {
 public:
  // The list of the doors in `run_dir` (made, private, when missing, as a
  // door would). When the directory cannot be used the sink gets
  // {"type":"error"} and is closed.
  static std::shared_ptr<NodeList> Open(boost::asio::io_context& io, const std::string& run_dir, BrowserSink sink);
  // The browser went: every connection and the watch close.
  void Close();
  // Dropped without Close: the same.
  ~NodeList();

  // How long the first list waits for the doors' first status; a door busy
  // elsewhere (running a program for its caller) joins the list later.
  static constexpr std::chrono::milliseconds kFirstListWait{500};

 private:
  struct Node {
    std::shared_ptr<DoorLink> link;
    std::optional<door::NodeStatus> status;
  };

  NodeList(boost::asio::io_context& io, std::string run_dir, BrowserSink sink);
  void Start();
  void WatchDirectory();
  void ReadEvents();
  // Connects to every node with a socket that has no connection yet.
  void Scan();
  void OnStatus(int node, std::string_view payload);
  void OnEnd(int node);
  bool AllAnswered() const;
  // The list sent when it is due: at once after the first, the first when
  // every door has answered.
  void Changed();
  void SendList();
  void Fail(const std::string& text);

  boost::asio::io_context& io_;
  std::string run_dir_;
  BrowserSink sink_;
  boost::asio::posix::stream_descriptor inotify_;
  boost::asio::steady_timer first_list_;
  std::array<char, 4096> events_{};
  std::map<int, Node> nodes_;
  bool first_sent_ = false;
  std::string sent_;
  bool closed_ = false;
};

}  // namespace gabblebox::web
