#pragma once
// A door for the gateway's tests: the door's own attach server on a node's
// socket in a temporary run directory, with a screen the test writes to,
// serviced on the test's Asio loop as the door's waits would service it.
// And a browser: what the gateway sent one WebSocket.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <nlohmann/json.hpp>

#include "door/attach_protocol.h"
#include "door/attach_server.h"
#include "platform/text_screen.h"
#include "web/browser_sink.h"

namespace gabblebox::web {

// A node's status with a caller and nothing waiting.
door::NodeStatus CallerStatus(int node, std::string caller, std::string activity, std::string since);

class FakeDoor {
 public:
  FakeDoor(boost::asio::io_context& io, const std::string& run_dir, int node);
  ~FakeDoor();

  // Text on the screen at the cursor, sent to the watchers as the door's
  // next wait would.
  void Write(std::string_view text);
  // The door's status from now on, sent to those who follow it.
  void SetStatus(door::NodeStatus status);
  // The keys the door has been sent by the client holding its keyboard.
  std::string Keys();
  // The door ends: its clients are told and its socket goes.
  void End();

  platform::TextScreen screen;

 private:
  void Wait();

  door::NodeStatus status_;
  std::unique_ptr<door::AttachServer> server_;
  boost::asio::posix::stream_descriptor ready_;
};

// A socket file at `path` that nobody listens on, as a door that was
// killed leaves it.
void LeaveStaleSocket(const std::string& path);

// What one browser's WebSocket was sent.
struct FakeBrowser {
  BrowserSink Sink();
  // The JSON messages of a type, in order.
  std::vector<nlohmann::json> Messages(std::string_view type) const;
  nlohmann::json Last(std::string_view type) const;

  std::vector<nlohmann::json> texts;
  std::vector<std::string> screens;
  bool closed = false;
};

// Runs the loop until `done` holds; false when it has not after a few
// seconds of real time (a test's failure, never a measure).
bool RunUntil(boost::asio::io_context& io, const std::function<bool()>& done,
              std::chrono::milliseconds patience = std::chrono::seconds(5));
// Runs the loop for a moment: what is due arrives, so that a test can say
// nothing more did.
void RunAWhile(boost::asio::io_context& io, std::chrono::milliseconds how_long = std::chrono::milliseconds(100));

}  // namespace gabblebox::web
