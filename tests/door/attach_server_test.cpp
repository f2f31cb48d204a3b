// The door's side of the attach socket over real sockets, serviced by the
// test as the door's waits would: the run directory and the socket's
// modes, stale and live sockets, listings, watchers with the screen, bell,
// notices and status, one keyboard among them, status followers, the bound
// on clients, and clients that misbehave.

#include "door/attach_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "door/attach_directory.h"
#include "door/sysop_keyboard.h"
#include "platform/failure.h"
#include "platform/terminal_renderer.h"
#include "platform/unix_socket.h"
#include "temp_dir.h"

namespace gabblebox::door {
namespace {

const std::string kVersion(1, static_cast<char>(kAttachVersion));

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// A client of the door, read without waiting (the server is serviced in
// the same thread, so whatever it sent is there).
struct Client {
  explicit Client(const std::string& path) : fd(platform::ConnectToUnixSocket(path)) {}
  void Sends(std::string_view bytes) { ASSERT_EQ(::send(fd.Fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
  void Says(AttachType type, std::string_view payload = {}) { Sends(kVersion + EncodeFrame(type, payload)); }
  // Every frame that has arrived.
  std::vector<AttachFrame> Frames() {
    char buffer[65536];
    for (ssize_t n; (n = ::recv(fd.Fd(), buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
      reader.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    std::vector<AttachFrame> frames;
    while (auto f = reader.Next()) frames.push_back(*f);
    return frames;
  }
  // The door has closed this connection.
  bool Closed() {
    char byte;
    return ::recv(fd.Fd(), &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
  }
  platform::Socket fd;
  FrameReader reader{AttachSide::kDoor};
};

std::vector<AttachType> Types(const std::vector<AttachFrame>& frames) {
  std::vector<AttachType> types;
  for (const auto& f : frames) types.push_back(f.type);
  return types;
}

class AttachServerTest : public ::testing::Test {
 protected:
  AttachServerTest() : run(dir.path() + "/run"), path(NodeSocketPath(run, 1)) {}
  void Listen() {
    server = ListenForSysop(run, 1, screen);
    server->SetStatusSource([this] {
      ++status_asked;
      NodeStatus status;
      status.node = 1;
      status.caller = "Ann Caller";
      status.activity = activity;
      status.since = "21:05:09";
      return status;
    });
  }
  // A client that said `want` ('A' or 'W': its first screen and status taken).
  Client& Connected(AttachType want) {
    clients.emplace_back(std::make_unique<Client>(path));
    clients.back()->Says(want);
    server->Service();
    if (want == AttachType::kAttach || want == AttachType::kWatch) {
      EXPECT_EQ(Types(clients.back()->Frames()), (std::vector<AttachType>{AttachType::kScreen, AttachType::kStatus}));
    }
    return *clients.back();
  }
  // A sysop attached, his first screen taken.
  Client& Attached() { return Connected(AttachType::kAttach); }
  // The status in the last status frame of `frames`.
  static std::optional<NodeStatus> LastStatus(const std::vector<AttachFrame>& frames) {
    std::optional<NodeStatus> status;
    for (const auto& f : frames) {
      if (f.type == AttachType::kStatus) status = DecodeStatus(f.payload);
    }
    return status;
  }

  gabblebox::testing::TempDir dir;
  std::string run, path;
  platform::TextScreen screen;
  std::unique_ptr<AttachServer> server;
  std::vector<std::unique_ptr<Client>> clients;
  std::string activity = "menu";
  int status_asked = 0;
};

TEST_F(AttachServerTest, TheSocketIsTheUsersAloneAndGoesWithTheDoor) {
  Listen();
  EXPECT_EQ(ModeOf(run), 0700u);
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(NodesWithSockets(run), std::vector<int>{1});
  // A second door on the node leaves the first one's socket alone.
  EXPECT_THROW(ListenForSysop(run, 1, screen), platform::Failure);
  EXPECT_TRUE(platform::ConnectToUnixSocket(path).Valid());
  server.reset();
  EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

TEST_F(AttachServerTest, ASocketLeftByAKilledDoorIsReplaced) {
  ::mkdir(run.c_str(), 0700);
  {  // a door killed while listening leaves its socket file behind
    platform::UniqueFd dead(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(dead.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(dead.Get(), 1), 0);
  }
  ASSERT_EQ(::access(path.c_str(), F_OK), 0);
  Listen();
  Client client(path);
  client.Says(AttachType::kQuery);
  server->Service();
  EXPECT_EQ(Types(client.Frames()), std::vector<AttachType>{AttachType::kStatus});
}

TEST_F(AttachServerTest, ASocketFileThatIsNoLongerItsOwnIsLeftAlone) {
  Listen();
  // Someone removed the file and another door made its own there.
  ::unlink(path.c_str());
  auto other = std::make_unique<AttachServer>(path, 1, screen, [](long) { return true; });
  server.reset();
  EXPECT_TRUE(platform::ConnectToUnixSocket(path).Valid());
  other.reset();
  EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

TEST_F(AttachServerTest, ADoorTooBusyToTakeConnectionsHoldsNobodyUp) {
  Listen();  // and never serviced, as in a shell
  std::vector<platform::Socket> queued;
  int error = 0;
  for (int i = 0; i < 64; ++i) {
    platform::Socket fd = platform::ConnectToUnixSocket(path, &error);
    if (!fd.Valid()) break;
    queued.push_back(std::move(fd));
  }
  EXPECT_EQ(error, EAGAIN);  // its queue is full: no wait for it
  // A second door on the node sees it is there all the same.
  EXPECT_THROW(ListenForSysop(run, 1, screen), platform::Failure);
  EXPECT_EQ(::access(path.c_str(), F_OK), 0);
}

TEST_F(AttachServerTest, ARunDirectoryOthersCouldReachIsRefused) {
  ::mkdir(run.c_str(), 0755);
  EXPECT_THROW(ListenForSysop(run, 1, screen), platform::Failure);
  ::rmdir(run.c_str());
  const std::string elsewhere = dir.path() + "/elsewhere";
  ::mkdir(elsewhere.c_str(), 0700);
  ASSERT_EQ(::symlink(elsewhere.c_str(), run.c_str()), 0);
  EXPECT_THROW(ListenForSysop(run, 1, screen), platform::Failure);
  // Something that is not a socket where the socket goes is not removed.
  const std::string file = dir.Write("natterport-node2.sock", "x");
  EXPECT_THROW(platform::ListeningSocket{file}, platform::Failure);
  EXPECT_EQ(dir.Read("natterport-node2.sock"), "x");
}

TEST(AttachDirectoryTest, FromTheEnvironment) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> set;
    std::string directory;
  };
  const Case cases[] = {
      {{{"NATTERPORT_RUN_DIR", "/srv/bbs/run"}, {"XDG_RUNTIME_DIR", "/run/user/7"}}, "/srv/bbs/run"},
      {{{"XDG_RUNTIME_DIR", "/run/user/7"}, {"TMPDIR", "/var/tmp"}}, "/run/user/7/gabblebox"},
      {{{"NATTERPORT_RUN_DIR", ""}, {"TMPDIR", "/var/tmp"}}, "/var/tmp/gabblebox-7"},
      {{}, "/tmp/gabblebox-7"},
  };
  for (const Case& c : cases) {
    auto lookup = [&c](const std::string& name) -> std::optional<std::string> {
      for (const auto& [key, value] : c.set) {
        if (key == name) return value;
      }
      return std::nullopt;
    };
    EXPECT_EQ(AttachDirectory(lookup, 7), c.directory);
  }
}

TEST(PeerMayAttachTest, TheDoorsUserAndRoot) {
  EXPECT_TRUE(PeerMayAttach(1000, 1000));
  EXPECT_TRUE(PeerMayAttach(0, 1000));
  EXPECT_FALSE(PeerMayAttach(1001, 1000));
  EXPECT_FALSE(PeerMayAttach(-1, 1000));  // credentials that could not be had
}

TEST_F(AttachServerTest, AClientOfAnotherUserIsRefused) {
  ::mkdir(run.c_str(), 0700);
  server = std::make_unique<AttachServer>(path, 1, screen, [](long) { return false; });
  Client client(path);
  client.Says(AttachType::kAttach);
  server->Service();
  const auto frames = client.Frames();
  ASSERT_EQ(Types(frames), std::vector<AttachType>{AttachType::kRefused});
  EXPECT_EQ(frames[0].payload, "This door runs as another user; you may not attach.");
  EXPECT_TRUE(client.Closed());
  EXPECT_FALSE(server->KeyboardHeld());
}

TEST_F(AttachServerTest, AListingGetsTheNodesStatusAndIsClosed) {
  Listen();
  Attached();
  Client lister(path);
  lister.Says(AttachType::kQuery);
  server->Service();
  const auto frames = lister.Frames();
  ASSERT_EQ(Types(frames), std::vector<AttachType>{AttachType::kStatus});
  const auto status = DecodeStatus(frames[0].payload);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->caller, "Ann Caller");
  EXPECT_EQ(status->activity, "menu");
  EXPECT_TRUE(status->keyboard_held);
  EXPECT_EQ(status->watchers, 1);
  EXPECT_TRUE(lister.Closed());
  EXPECT_TRUE(server->KeyboardHeld());  // the attached sysop stays
}

TEST_F(AttachServerTest, TheAttachedSysopGetsChangesBellsAndNotices) {
  Listen();
  screen.Write(platform::kMainWindow, "before");
  Client& sysop = Attached();
  server->Refresh();
  EXPECT_TRUE(sysop.Frames().empty());  // nothing changed

  screen.Write(platform::kMainWindow, " after");
  screen.RingBell();
  server->Refresh();
  server->Refresh();
  auto frames = sysop.Frames();
  ASSERT_EQ(Types(frames), (std::vector<AttachType>{AttachType::kScreen, AttachType::kBell}));
  platform::TextScreen shown;
  shown.DefineWholeScreen();
  ApplyScreen(frames[0].payload, shown);
  EXPECT_EQ(shown.CellImage(), screen.CellImage());

  screen.Locate(platform::kMainWindow, {5, 5});  // the cursor alone
  server->Refresh();
  server->Notice("F5: not here");
  frames = sysop.Frames();
  ASSERT_EQ(Types(frames), (std::vector<AttachType>{AttachType::kScreen, AttachType::kNotice}));
  EXPECT_EQ(frames[1].payload, "F5: not here");

  server.reset();  // the door ends
  frames = sysop.Frames();
  ASSERT_EQ(Types(frames), std::vector<AttachType>{AttachType::kEnded});
  EXPECT_EQ(frames[0].payload, "The door on node 1 has ended.");
}

TEST_F(AttachServerTest, OneSysopAtATime) {
  Listen();
  Client& first = Attached();
  Client second(path);
  second.Says(AttachType::kAttach);
  server->Service();
  const auto frames = second.Frames();
  ASSERT_EQ(Types(frames), std::vector<AttachType>{AttachType::kRefused});
  EXPECT_EQ(frames[0].payload, "A sysop is already attached to node 1.");
  EXPECT_TRUE(second.Closed());

  first.fd.Reset();  // the first detaches
  server->Service();
  EXPECT_FALSE(server->KeyboardHeld());
  Attached();
  EXPECT_TRUE(server->KeyboardHeld());
}

TEST_F(AttachServerTest, KeysComeThroughTheSysopKeyboardInOrder) {
  Listen();
  platform::TerminalRenderer headless(screen, platform::TerminalOptions{-1, -1, ""});
  SysopKeyboard keyboard(headless, nullptr, *server);
  EXPECT_FALSE(keyboard.KeyWaiting());
  Client& sysop = Attached();
  sysop.Sends(EncodeFrame(AttachType::kKeys, std::string("1\0D", 3)) + EncodeFrame(AttachType::kKeys, "x"));
  pollfd p{keyboard.Fd(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 1000), 1);  // a wait on the keyboard wakes
  EXPECT_EQ(keyboard.ReadKey(), "1");
  EXPECT_TRUE(keyboard.LastKeyFromAttached());
  EXPECT_EQ(keyboard.ReadKey(), std::string("\0D", 2));  // F10 whole
  EXPECT_EQ(keyboard.ReadKey(), "x");
  EXPECT_EQ(keyboard.ReadKey(), "");
  EXPECT_TRUE(keyboard.HungUp());  // the node has no terminal of its own
}

TEST_F(AttachServerTest, AClientThatMisbehavesIsDroppedAndTheNextIsServed) {
  Listen();
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<AttachType> frames;  // what it got before it was dropped
  };
  const Case cases[] = {
      {"garbage", kVersion + "\xff\xff\xff", {}},
      {"keys before attaching", kVersion + EncodeFrame(AttachType::kKeys, "1"), {}},
      {"the keyboard before watching", kVersion + EncodeFrame(AttachType::kHold), {}},
      {"another version", std::string(1, '\x09') + EncodeFrame(AttachType::kAttach), {AttachType::kRefused}},
      {"the first version", std::string(1, '\x01') + EncodeFrame(AttachType::kAttach), {AttachType::kRefused}},
      {"keys from a status follower", kVersion + EncodeFrame(AttachType::kUpdates), {AttachType::kStatus}},
      {"a watch after a watch", kVersion + EncodeFrame(AttachType::kWatch) + EncodeFrame(AttachType::kWatch), {}},
  };
  for (const Case& c : cases) {
    Client client(path);
    client.Sends(c.bytes);
    server->Service();
    if (std::string_view(c.what) == "keys from a status follower") {
      EXPECT_FALSE(client.Closed());  // following, until it says more
      client.Sends(EncodeFrame(AttachType::kKeys, "1"));
      server->Service();
    }
    EXPECT_EQ(Types(client.Frames()), c.frames) << c.what;
    EXPECT_TRUE(client.Closed()) << c.what;
    EXPECT_FALSE(server->KeyWaiting()) << c.what;
  }
  // Gone in the middle of a frame, while attached: the keys before it stay
  // out of the door too only if they were incomplete.
  {
    Client& sysop = Attached();
    sysop.Sends(EncodeFrame(AttachType::kKeys, "ab").substr(0, 4));
    sysop.fd.Reset();
    server->Service();
    EXPECT_FALSE(server->KeyboardHeld());
    EXPECT_FALSE(server->KeyWaiting());
  }
  Attached();
  EXPECT_TRUE(server->KeyboardHeld());
}

TEST_F(AttachServerTest, ASysopWhoStopsReadingNeverHoldsTheDoor) {
  Listen();
  Client& sysop = Attached();
  Client& watcher = Connected(AttachType::kWatch);  // reads all along
  const auto last_screen = [](Client& c, std::string& last) {
    for (const auto& f : c.Frames()) {
      if (f.type == AttachType::kScreen) last = f.payload;
    }
  };
  // Far more screens than the socket holds: the door never blocks, and
  // while he is behind, the screens in between are skipped; the watcher
  // who reads is not held up by him.
  std::string watched;
  for (int i = 0; i < 2000; ++i) {
    screen.Write(platform::kMainWindow, std::to_string(i) + " ");
    server->Refresh();
    last_screen(watcher, watched);
    ASSERT_EQ(watched, EncodeScreen(screen)) << i;
  }
  EXPECT_TRUE(server->KeyboardHeld());
  // Reading again, he is brought up to the screen as it is now.
  std::string last;
  for (int round = 0; round < 200; ++round) {
    last_screen(sysop, last);
    server->Service();
  }
  platform::TextScreen shown;
  shown.DefineWholeScreen();
  ASSERT_FALSE(last.empty());
  ApplyScreen(last, shown);
  EXPECT_EQ(shown.CellImage(), screen.CellImage());
}

TEST_F(AttachServerTest, EveryWatcherSeesTheSameScreenBellAndStatus) {
  Listen();
  screen.Write(platform::kMainWindow, "before");
  Client& sysop = Attached();
  Client& first = Connected(AttachType::kWatch);
  Client& second = Connected(AttachType::kWatch);
  // Each newcomer changed the count of watchers: the others were told.
  EXPECT_EQ(Types(sysop.Frames()), (std::vector<AttachType>{AttachType::kStatus, AttachType::kStatus}));
  const auto told = LastStatus(first.Frames());
  ASSERT_TRUE(told.has_value());
  EXPECT_EQ(told->watchers, 3);
  EXPECT_TRUE(told->keyboard_held);
  EXPECT_EQ(told->caller, "Ann Caller");

  screen.Write(platform::kMainWindow, " after");
  screen.RingBell();
  server->Refresh();
  server->Notice("F5: not here");  // his key's answer: his alone
  for (Client* c : {&sysop, &first, &second}) {
    const auto frames = c->Frames();
    const bool holder = c == &sysop;
    ASSERT_EQ(Types(frames), holder ? (std::vector<AttachType>{AttachType::kScreen, AttachType::kBell,
                                                                 AttachType::kNotice})
                                    : (std::vector<AttachType>{AttachType::kScreen, AttachType::kBell}));
    EXPECT_EQ(frames[0].payload, EncodeScreen(screen));
  }
  server.reset();  // the door ends
  for (Client* c : {&sysop, &first, &second}) EXPECT_EQ(Types(c->Frames()), std::vector<AttachType>{AttachType::kEnded});
}

TEST_F(AttachServerTest, OneWatcherAtATimeHoldsTheKeyboard) {
  Listen();
  std::vector<Client*> watchers{&Connected(AttachType::kWatch), &Connected(AttachType::kWatch)};
  watchers[0]->Frames();  // the second's coming
  const AttachType kCloses{0};
  const std::string kHeld = "another sysop has the keyboard";
  struct Step {
    const char* what;
    int who;
    AttachType says;
    std::string payload;
    std::vector<AttachType> answer;
    std::string keyboard;  // the 'Y' answer's payload
    std::string keys;      // what the door reads after it
    std::uint64_t holding;
  };
  const Step steps[] = {
      {"keys from a watcher are dropped", 0, AttachType::kKeys, "a", {}, "", "", 0},
      {"the first to ask holds it", 0, AttachType::kHold, "", {AttachType::kKeyboard, AttachType::kStatus}, "1", "", 1},
      {"the next is told it is held", 1, AttachType::kHold, "", {AttachType::kKeyboard}, "0" + kHeld, "", 1},
      {"and his keys are dropped", 1, AttachType::kKeys, "b", {}, "", "", 1},
      {"the holder's keys come", 0, AttachType::kKeys, std::string("c\0D", 3), {}, "", std::string("c\0D", 3), 1},
      {"asking again changes nothing", 0, AttachType::kHold, "", {AttachType::kKeyboard}, "1", "", 1},
      {"keys unread when he lets go", 0, AttachType::kKeys, "d", {}, "", "", 1},
      {"he lets go", 0, AttachType::kLetGo, "", {AttachType::kKeyboard, AttachType::kStatus}, "0", "", 0},
      {"letting go again", 0, AttachType::kLetGo, "", {AttachType::kKeyboard}, "0", "", 0},
      {"the other takes it", 1, AttachType::kHold, "", {AttachType::kKeyboard, AttachType::kStatus}, "1", "", 2},
      {"keys unread when the holder goes", 1, AttachType::kKeys, "e", {}, "", "", 2},
      {"the holder goes", 1, kCloses, "", {}, "", "", 0},
      {"the keyboard is free again", 0, AttachType::kHold, "", {AttachType::kKeyboard, AttachType::kStatus}, "1", "", 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Client& c = *watchers[static_cast<std::size_t>(step.who)];
    if (step.says == kCloses) {
      c.fd.Reset();
    } else {
      c.Sends(EncodeFrame(step.says, step.payload));
    }
    server->Service();
    // Keys the door has not read when their sender lets go are not taken.
    if (step.payload == "d" || step.payload == "e") continue;
    std::string keys;
    while (server->KeyWaiting()) keys += server->ReadKey();
    EXPECT_EQ(keys, step.keys);
    EXPECT_EQ(server->KeyboardHolding(), step.holding);
    EXPECT_EQ(server->KeyboardHeld(), step.holding != 0);
    if (step.says != kCloses) {
      const auto frames = c.Frames();
      ASSERT_EQ(Types(frames), step.answer);
      if (!frames.empty()) {
        EXPECT_EQ(frames[0].payload, step.keyboard);
      }
      EXPECT_FALSE(c.Closed());
    }
    // The other watcher hears of every change of hands.
    Client& other = *watchers[static_cast<std::size_t>(1 - step.who)];
    if (other.fd.Valid()) {
      const auto heard = LastStatus(other.Frames());
      if (step.answer.size() == 2 || step.says == kCloses) {
        ASSERT_TRUE(heard.has_value());
        EXPECT_EQ(heard->keyboard_held, step.holding != 0);
      } else {
        EXPECT_FALSE(heard.has_value());
      }
    }
  }
  std::string keys;
  while (server->KeyWaiting()) keys += server->ReadKey();
  EXPECT_EQ(keys, "");  // neither "d" nor "e"
}

TEST_F(AttachServerTest, AnAttachIsRefusedWhileAWatcherHoldsTheKeyboard) {
  Listen();
  Client& watcher = Connected(AttachType::kWatch);
  watcher.Sends(EncodeFrame(AttachType::kHold));
  server->Service();
  ASSERT_TRUE(server->KeyboardHeld());
  watcher.Frames();

  Client terminal(path);
  terminal.Says(AttachType::kAttach);
  server->Service();
  const auto frames = terminal.Frames();
  ASSERT_EQ(Types(frames), std::vector<AttachType>{AttachType::kRefused});
  EXPECT_EQ(frames[0].payload, "A sysop is already attached to node 1.");
  EXPECT_TRUE(terminal.Closed());

  watcher.Sends(EncodeFrame(AttachType::kLetGo));
  server->Service();
  Attached();  // free again: the terminal attaches and holds it
  EXPECT_EQ(server->KeyboardHolding(), 2u);
  watcher.Frames();
  watcher.Sends(EncodeFrame(AttachType::kHold));
  server->Service();
  const auto answer = watcher.Frames();
  ASSERT_EQ(Types(answer), std::vector<AttachType>{AttachType::kKeyboard});
  EXPECT_EQ(answer[0].payload, "0another sysop has the keyboard");
}

TEST_F(AttachServerTest, AStatusFollowerGetsEveryChangeAndNoScreens) {
  Listen();
  Client follower(path);
  follower.Says(AttachType::kUpdates);
  server->Service();
  auto frames = follower.Frames();
  ASSERT_EQ(Types(frames), std::vector<AttachType>{AttachType::kStatus});  // at once
  auto status = DecodeStatus(frames[0].payload);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->activity, "menu");
  EXPECT_EQ(status->watchers, 0);  // a follower is no watcher

  screen.Write(platform::kMainWindow, "changed");
  screen.RingBell();
  server->Refresh();
  EXPECT_TRUE(follower.Frames().empty());

  activity = "paging";
  server->Refresh();
  server->Refresh();
  status = LastStatus(frames = follower.Frames());
  ASSERT_EQ(Types(frames), std::vector<AttachType>{AttachType::kStatus});  // once for the one change
  EXPECT_EQ(status->activity, "paging");

  Attached();
  server->Notice("F5: not here");
  status = LastStatus(frames = follower.Frames());
  ASSERT_EQ(Types(frames), std::vector<AttachType>{AttachType::kStatus});
  EXPECT_EQ(status->watchers, 1);
  EXPECT_TRUE(status->keyboard_held);

  server.reset();
  EXPECT_EQ(Types(follower.Frames()), std::vector<AttachType>{AttachType::kEnded});
}

TEST_F(AttachServerTest, NothingIsAskedOrSentWithNobodyConnected) {
  Listen();
  for (int i = 0; i < 10; ++i) {
    screen.Write(platform::kMainWindow, "x");
    server->Service();
    server->Refresh();
  }
  Client silent(path);  // connected, and has said nothing yet
  for (int i = 0; i < 10; ++i) {
    screen.Write(platform::kMainWindow, "x");
    server->Service();
    server->Refresh();
  }
  EXPECT_TRUE(silent.Frames().empty());
  EXPECT_EQ(status_asked, 0);
  Client lister(path);
  lister.Says(AttachType::kQuery);
  server->Service();
  server->Refresh();
  EXPECT_EQ(status_asked, 1);
}

TEST_F(AttachServerTest, ANodeTakesABoundedNumberOfClients) {
  Listen();
  for (std::size_t i = 0; i < AttachServer::kMostClients; ++i) {
    Connected(i % 2 == 0 ? AttachType::kWatch : AttachType::kUpdates);
  }
  for (const AttachType want : {AttachType::kWatch, AttachType::kUpdates, AttachType::kAttach}) {
    Client one_more(path);
    one_more.Says(want);
    server->Service();
    const auto frames = one_more.Frames();
    ASSERT_EQ(Types(frames), std::vector<AttachType>{AttachType::kRefused});
    EXPECT_EQ(frames[0].payload, "Node 1 has all the watchers it takes (32).");
    EXPECT_TRUE(one_more.Closed());
  }
  Client lister(path);  // a listing is still answered
  lister.Says(AttachType::kQuery);
  server->Service();
  const auto status = LastStatus(lister.Frames());
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->watchers, 16);

  clients.front()->fd.Reset();  // one goes: room for another
  server->Service();
  Connected(AttachType::kWatch);
  EXPECT_FALSE(clients.back()->Closed());
}

}  // namespace
}  // namespace gabblebox::door
