#include "web/browser_channel.h"

#include "web/node_list.h"
#include "web/node_view.h"

namespace gabblebox::web {

BrowserChannel OpenBrowserChannel(boost::asio::io_context& io, const std::string& run_dir, const SocketTarget& target,
                                  BrowserSink sink) {
  if (target.kind == SocketTarget::kNodeList) {
    // The list page sends nothing that means anything to the list.
    auto list = NodeList::Open(io, run_dir, std::move(sink));
    return {[](std::string_view) {}, [list] { list->Close(); }};
  }
  auto view = NodeView::Open(io, run_dir, target.node, std::move(sink));
  return {[view](std::string_view message) { view->FromBrowser(message); }, [view] { view->Close(); }};
}

}  // namespace gabblebox::web
