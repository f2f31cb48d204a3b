// The live list of nodes against the door's real attach server: doors that
// start and end while the list is watched, a socket nobody listens on, a
// status change, and nothing kept once the browser has gone.

#include "web/node_list.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include "door/attach_directory.h"
#include "fake_door.h"
#include "temp_dir.h"

namespace gabblebox::web {
namespace {

std::vector<int> NodesIn(const nlohmann::json& message) {
  std::vector<int> nodes;
  for (const auto& n : message["nodes"]) nodes.push_back(n["node"]);
  return nodes;
}

class NodeListTest : public ::testing::Test {
 protected:
  NodeListTest() : run(dir.path() + "/run") {}

  testing::TempDir dir;
  std::string run;
  boost::asio::io_context io;
  FakeBrowser browser;
};

TEST_F(NodeListTest, NodesAppearAndGoWhileTheListIsWatched) {
  // The run directory is not there yet: no door has run.
  auto list = NodeList::Open(io, run, browser.Sink());
  ASSERT_TRUE(RunUntil(io, [&] { return !browser.Messages("nodes").empty(); }));
  EXPECT_EQ(NodesIn(browser.Last("nodes")), std::vector<int>{});

  auto second = std::make_unique<FakeDoor>(io, run, 2);
  ASSERT_TRUE(RunUntil(io, [&] { return NodesIn(browser.Last("nodes")) == std::vector<int>{2}; }));
  const auto entry = browser.Last("nodes")["nodes"][0];
  EXPECT_EQ(entry["caller"], "Ann Caller");
  EXPECT_EQ(entry["activity"], "menu");
  EXPECT_EQ(entry["since"], "21:05:09");

  FakeDoor first(io, run, 1);
  ASSERT_TRUE(RunUntil(io, [&] { return NodesIn(browser.Last("nodes")) == std::vector<int>{1, 2}; }));
  door::NodeStatus paged = CallerStatus(1, "Bo Caller", "chat with the engine", "21:10:00");
  paged.page_waiting = true;
  paged.page_kind = "page";
  paged.page_reason = "<b>help</b> \x9b";
  first.SetStatus(paged);
  ASSERT_TRUE(RunUntil(io, [&] { return browser.Last("nodes")["nodes"][0]["activity"] == "chat with the engine"; }));
  const auto waiting = browser.Last("nodes")["nodes"][0];
  EXPECT_EQ(waiting["caller"], "Bo Caller");
  EXPECT_EQ(waiting["pageWaiting"], true);
  EXPECT_EQ(waiting["pageKind"], "page");
  EXPECT_EQ(waiting["pageReason"], "<b>help</b> \u00a2");
  EXPECT_EQ(waiting["keyboard"], false);
  EXPECT_EQ(waiting["watchers"], 0);  // the list's own connections watch no screen

  second->End();
  ASSERT_TRUE(RunUntil(io, [&] { return NodesIn(browser.Last("nodes")) == std::vector<int>{1}; }));
  EXPECT_FALSE(browser.closed);
  list->Close();
}

TEST_F(NodeListTest, ASocketNobodyListensOnIsSkipped) {
  FakeDoor door(io, run, 4);
  LeaveStaleSocket(door::NodeSocketPath(run, 6));
  auto list = NodeList::Open(io, run, browser.Sink());
  ASSERT_TRUE(RunUntil(io, [&] { return !browser.Messages("nodes").empty(); }));
  // The first list already has every live door, and only those.
  EXPECT_EQ(NodesIn(browser.Messages("nodes").front()), std::vector<int>{4});

  // A door started on the stale socket's node replaces it and is listed.
  FakeDoor again(io, run, 6);
  ASSERT_TRUE(RunUntil(io, [&] { return NodesIn(browser.Last("nodes")) == std::vector<int>{4, 6}; }));
  EXPECT_FALSE(browser.closed);
}

TEST_F(NodeListTest, NothingReachesTheBrowserAfterClose) {
  auto list = NodeList::Open(io, run, browser.Sink());
  ASSERT_TRUE(RunUntil(io, [&] { return !browser.Messages("nodes").empty(); }));
  list->Close();
  const std::size_t told = browser.texts.size();
  FakeDoor door(io, run, 1);
  RunAWhile(io);
  EXPECT_EQ(browser.texts.size(), told);
  EXPECT_FALSE(browser.closed);
}

TEST_F(NodeListTest, ARunDirectoryThatCannotBeUsedIsAnError) {
  // A file where the directory should be.
  const std::string file = dir.Write("not-a-directory", "x");
  auto list = NodeList::Open(io, file, browser.Sink());
  ASSERT_TRUE(RunUntil(io, [&] { return browser.closed; }));
  EXPECT_EQ(browser.texts.back()["type"], "error");
}

}  // namespace
}  // namespace gabblebox::web
