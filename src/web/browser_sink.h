#pragma once
// What the gateway's link to the doors sends one browser's WebSocket.

#include <functional>
#include <string>

namespace gabblebox::web {

struct BrowserSink {
  std::function<void(std::string json)> text;     // a JSON text message
  std::function<void(std::string bytes)> binary;  // the door's screen, as its 'S' frame holds it
  std::function<void()> closed;                   // after the last message: close the WebSocket
};

}  // namespace gabblebox::web
