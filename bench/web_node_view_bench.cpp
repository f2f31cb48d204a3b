// A change on a node's screen to the browser's sink through the gateway's
// link: the door's own attach server and the gateway's views in one
// process and thread, over real sockets. One screen change to one view,
// and a round of changes on 20 nodes each watched by its own view (the
// door's encoding and both socket hops included: an upper bound of the
// gateway's share).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "door/attach_server.h"
#include "platform/text_screen.h"
#include "web/node_view.h"

namespace {

namespace asio = boost::asio;
using namespace gabblebox;

// A node's door: its screen and attach server, serviced on the loop.
struct Door {
  Door(asio::io_context& io, const std::string& run, int node)
      : server(door::ListenForSysop(run, node, screen)), ready(io, ::dup(server->Fd())) {
    Wait();
  }
  ~Door() {
    boost::system::error_code ignored;
    ready.cancel(ignored);
  }
  void Wait() {
    ready.async_wait(asio::posix::descriptor::wait_read, [this](const boost::system::error_code& error) {
      if (error) return;
      server->Service();
      Wait();
    });
  }
  platform::TextScreen screen;
  std::unique_ptr<door::AttachServer> server;
  asio::posix::stream_descriptor ready;
};

// Nodes, each with a door and a view of it, every first screen taken.
struct Nodes {
  explicit Nodes(int count) {
    char pattern[] = "/tmp/gabblebox-web-bench-XXXXXX";
    dir = ::mkdtemp(pattern);
    for (int node = 1; node <= count; ++node) {
      doors.push_back(std::make_unique<Door>(io, dir + "/run", node));
      screens.push_back(0);
      web::BrowserSink sink{.text = [](std::string) {},
                            .binary = [this, node](std::string) { ++screens[node - 1]; },
                            .closed = [] {}};
      views.push_back(web::NodeView::Open(io, dir + "/run", node, std::move(sink)));
    }
    RunUntilEvery(1);
  }
  ~Nodes() {
    for (auto& view : views) view->Close();
    doors.clear();
    std::filesystem::remove_all(dir);
  }
  void RunUntilEvery(long count) {
    for (;;) {
      bool all = true;
      for (const long got : screens) all = all && got >= count;
      if (all) return;
      io.run_one();
    }
  }

  std::string dir;
  asio::io_context io;
  std::vector<std::unique_ptr<Door>> doors;
  std::vector<long> screens;
  std::vector<std::shared_ptr<web::NodeView>> views;
};

void ScreenChanges(benchmark::State& st, int nodes) {
  Nodes n(nodes);
  long round = 1;
  for (auto _ : st) {
    ++round;
    for (auto& door : n.doors) {
      door->screen.Write(platform::kMainWindow, "x");
      door->server->Refresh();
    }
    n.RunUntilEvery(round);
  }
  st.SetItemsProcessed(st.iterations() * nodes);
}

void BM_ScreenChangeToBrowser(benchmark::State& st) { ScreenChanges(st, 1); }
void BM_ScreenChangesOnTwentyNodes(benchmark::State& st) { ScreenChanges(st, 20); }

BENCHMARK(BM_ScreenChangeToBrowser)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenChangesOnTwentyNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
