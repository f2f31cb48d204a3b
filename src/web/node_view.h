#pragma once
// One browser's view of one node: a watching connection ('W') to the
// node's door, whose screen, status, bell, notices and end go to the
// browser as they come. The sysop's keys from the page go to the door only
// while this browser holds the node's keyboard; the first key from a
// browser that does not hold it asks for it, and the keys wait for the
// door's answer (sent when granted, dropped when another sysop has it).
// Everything runs on the gateway's one Asio thread; the sink is never
// called after Close, and never from inside Open.

#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/io_context.hpp>

#include "web/browser_sink.h"
#include "web/door_link.h"

namespace gabblebox::web {

class NodeView : public std::enable_shared_from_this<NodeView> {
 public:
  // The view of `node`'s door in the attach directory `run_dir`. With no
  // door there (no socket, or one nobody listens on), the sink gets
  // {"type":"error"} and is closed.
  static std::shared_ptr<NodeView> Open(boost::asio::io_context& io, const std::string& run_dir, int node,
                                        BrowserSink sink);

  // One text message from the page; one that is no message of the page's
  // is ignored.
  void FromBrowser(std::string_view message);
  // The browser went: the connection closes, which lets go of the keyboard.
  void Close();
  // Dropped without Close: the same.
  ~NodeView();

  // Keys typed while the keyboard is being asked for; past this they are dropped.
  static constexpr std::size_t kMostWaitingKeys = 1024;

 private:
  enum class Keyboard { kFree, kAsked, kHeld };

  NodeView(int node, BrowserSink sink) : node_(node), sink_(std::move(sink)) {}
  void OnFrame(const door::AttachFrame& frame);
  void OnEnd(LinkEnd end);
  void OnKeyboard(std::string_view payload);
  void Keys(std::string_view keys);
  void Hold(bool hold);
  // The last message and the sink's close; nothing more reaches the browser.
  void Finish(const std::string& message);

  int node_;
  BrowserSink sink_;
  std::shared_ptr<DoorLink> link_;
  Keyboard keyboard_ = Keyboard::kFree;
  std::string waiting_keys_;
  bool finished_ = false;
};

}  // namespace gabblebox::web
