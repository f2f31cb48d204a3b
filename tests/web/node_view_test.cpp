// One browser's view of a node against the door's real attach server on a
// temporary socket: the screen as the door's frame, the status, the sysop's
// keys only once the keyboard is his, a keyboard another sysop holds, the
// door's end, and no door at all.

#include "web/node_view.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "door/attach_directory.h"
#include "fake_door.h"
#include "platform/unix_socket.h"
#include "temp_dir.h"

namespace gabblebox::web {
namespace {

class NodeViewTest : public ::testing::Test {
 protected:
  NodeViewTest() : run(dir.path() + "/run"), door(io, run, 3) {}

  std::shared_ptr<NodeView> Watch(FakeBrowser& browser) {
    auto view = NodeView::Open(io, run, 3, browser.Sink());
    EXPECT_TRUE(RunUntil(io, [&] { return !browser.screens.empty() && !browser.Messages("status").empty(); }));
    return view;
  }

  testing::TempDir dir;
  std::string run;
  boost::asio::io_context io;
  FakeDoor door;
};

TEST_F(NodeViewTest, ScreenChangesReachTheBrowserAsTheDoorsScreenFrame) {
  FakeBrowser browser;
  auto view = Watch(browser);
  ASSERT_EQ(browser.screens.front().size(), 4003u);

  door.screen.SetColour(platform::kMainWindow, 14, 1);
  door.Write("Hi\x82");
  ASSERT_TRUE(RunUntil(io, [&] { return browser.screens.size() >= 2; }));
  const std::string& screen = browser.screens.back();
  ASSERT_EQ(screen.size(), 4003u);
  // Character then attribute, cell by cell, then the cursor and whether it shows.
  EXPECT_EQ(screen.substr(0, 6), std::string("H\x1ei\x1e\x82\x1e"));
  EXPECT_EQ(screen.substr(6, 2), std::string(" \x07"));
  // The cursor after the three characters, counted from 1 as the door counts it, shown.
  EXPECT_EQ(screen.substr(4000), std::string("\x01\x04\x01"));
  EXPECT_EQ(screen, door::EncodeScreen(door.screen));
  EXPECT_FALSE(browser.closed);
}

TEST_F(NodeViewTest, StatusAtOnceAndOnEveryChangeWithTheCallersGlyphs) {
  FakeBrowser browser;
  auto view = Watch(browser);
  const auto first = browser.Last("status");
  EXPECT_EQ(first["node"], 3);
  EXPECT_EQ(first["caller"], "Ann Caller");
  EXPECT_EQ(first["activity"], "menu");
  EXPECT_EQ(first["since"], "21:05:09");

  door.SetStatus(CallerStatus(3, "Zo\x89 M\x81ller", "paging", "21:06:00"));
  ASSERT_TRUE(RunUntil(io, [&] { return browser.Last("status")["activity"] == "paging"; }));
  EXPECT_EQ(browser.Last("status")["caller"], "Zo\u00eb M\u00fcller");
}

TEST_F(NodeViewTest, KeysReachTheDoorOnlyOnceTheKeyboardIsGranted) {
  FakeBrowser browser;
  auto view = Watch(browser);
  view->FromBrowser(R"({"key":"F10"})");
  view->FromBrowser(R"({"text":"caf\u00e9 \ud83d\ude00!"})");
  view->FromBrowser(R"({"key":"Enter"})");
  // Nothing reached the door before its answer, which came on the loop.
  EXPECT_EQ(door.Keys(), "");
  ASSERT_TRUE(RunUntil(io, [&] { return !browser.Messages("keyboard").empty(); }));
  EXPECT_EQ(browser.Last("keyboard")["held"], true);
  std::string keys;
  ASSERT_TRUE(RunUntil(io, [&] { return (keys += door.Keys()).size() >= 9; }));
  EXPECT_EQ(keys, std::string("\0\x44" "caf\x82 !\r", 9));

  // Held, a key goes straight on; let go, the next key asks again.
  view->FromBrowser(R"({"hold":false})");
  ASSERT_TRUE(RunUntil(io, [&] { return browser.Last("keyboard")["held"] == false; }));
  view->FromBrowser(R"({"key":"ESC"})");
  ASSERT_TRUE(RunUntil(io, [&] { return (keys = door.Keys()) == "\x1b"; }));
  EXPECT_EQ(browser.Last("keyboard")["held"], true);
}

TEST_F(NodeViewTest, AHoldRefusedReportsHeldFalseAndItsKeysAreDropped) {
  FakeBrowser first, second;
  auto holder = Watch(first);
  auto other = Watch(second);
  holder->FromBrowser(R"({"hold":true})");
  ASSERT_TRUE(RunUntil(io, [&] { return first.Last("keyboard")["held"] == true; }));

  other->FromBrowser(R"({"text":"let me in"})");
  ASSERT_TRUE(RunUntil(io, [&] { return !second.Messages("keyboard").empty(); }));
  EXPECT_EQ(second.Last("keyboard")["held"], false);
  EXPECT_EQ(second.Last("keyboard")["text"], "another sysop has the keyboard");
  RunAWhile(io);
  EXPECT_EQ(door.Keys(), "");

  // The holder's browser goes: the keyboard is free for the other, as the
  // node's status tells.
  EXPECT_EQ(second.Last("status")["keyboard"], true);
  holder->Close();
  ASSERT_TRUE(RunUntil(io, [&] { return second.Last("status")["keyboard"] == false; }));
  other->FromBrowser(R"({"key":"answer"})");
  ASSERT_TRUE(RunUntil(io, [&] { return second.Last("keyboard")["held"] == true; }));
  std::string keys;
  ASSERT_TRUE(RunUntil(io, [&] { return (keys += door.Keys()) == " "; }));
  EXPECT_FALSE(first.closed);  // closed by the browser, not told again
}

TEST_F(NodeViewTest, AViewDroppedWithoutCloseLetsGoOfTheKeyboard) {
  FakeBrowser first, second;
  auto holder = Watch(first);
  auto other = Watch(second);
  holder->FromBrowser(R"({"hold":true})");
  ASSERT_TRUE(RunUntil(io, [&] { return second.Last("status")["keyboard"] == true; }));
  EXPECT_EQ(second.Last("status")["watchers"], 2);
  holder.reset();
  ASSERT_TRUE(RunUntil(io, [&] { return second.Last("status")["keyboard"] == false; }));
  EXPECT_EQ(second.Last("status")["watchers"], 1);
  EXPECT_FALSE(first.closed);

  // Nor is a browser told anything after its view was dropped.
  FakeBrowser gone;
  NodeView::Open(io, run, 9, gone.Sink()).reset();
  RunAWhile(io);
  EXPECT_TRUE(gone.texts.empty());
}

TEST_F(NodeViewTest, TheDoorsEndClosesTheBrowser) {
  FakeBrowser browser;
  auto view = Watch(browser);
  door.End();
  ASSERT_TRUE(RunUntil(io, [&] { return browser.closed; }));
  EXPECT_EQ(browser.Last("ended")["text"], "The door on node 3 has ended.");
  EXPECT_EQ(browser.texts.back()["type"], "ended");
}

TEST_F(NodeViewTest, NoDoorOnTheNodeIsAnErrorAndAClose) {
  // No socket at all, and one left by a door that was killed.
  LeaveStaleSocket(door::NodeSocketPath(run, 7));
  for (const int node : {5, 7}) {
    FakeBrowser browser;
    auto view = NodeView::Open(io, run, node, browser.Sink());
    EXPECT_FALSE(browser.closed);  // told on the loop, not inside Open
    ASSERT_TRUE(RunUntil(io, [&] { return browser.closed; }));
    ASSERT_EQ(browser.texts.size(), 1u);
    EXPECT_EQ(browser.texts[0]["type"], "error");
    EXPECT_EQ(browser.texts[0]["text"], "No door is running on node " + std::to_string(node) + ".");
    view->FromBrowser(R"({"key":"F10"})");  // after the end: nothing, no crash
  }
}

TEST_F(NodeViewTest, ADoorNotTakingConnectionsIsBusyNotGone) {
  // A door running a program for its caller takes no connections: its
  // queue fills.
  platform::ListeningSocket busy(door::NodeSocketPath(run, 8));
  std::vector<platform::Socket> queued;
  for (int error = 0; error != EAGAIN && queued.size() < 100;) {
    queued.push_back(platform::ConnectToUnixSocket(busy.path(), &error));
  }
  ASSERT_FALSE(queued.back().Valid());
  FakeBrowser browser;
  auto view = NodeView::Open(io, run, 8, browser.Sink());
  ASSERT_TRUE(RunUntil(io, [&] { return browser.closed; }));
  EXPECT_EQ(browser.Last("error")["text"], "The door on node 8 is busy: try again in a moment.");
}

}  // namespace
}  // namespace gabblebox::web
