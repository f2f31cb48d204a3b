#pragma once
// What one browser's WebSocket is joined to: the live list of nodes or one
// node's screen and keys. The server hands each accepted WebSocket a sink
// for what goes to the browser and passes on what the browser sends.

#include <boost/asio/io_context.hpp>
#include <functional>
#include <string>
#include <string_view>

#include "web/browser_sink.h"
#include "web/http_gateway.h"

namespace gabblebox::web {

struct BrowserChannel {
  std::function<void(std::string_view message)> from_browser;  // one text message
  std::function<void()> close;                                 // the browser went
};

BrowserChannel OpenBrowserChannel(boost::asio::io_context& io, const std::string& run_dir,
                                  const SocketTarget& target, BrowserSink sink);

}  // namespace gabblebox::web
