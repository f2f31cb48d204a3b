// The door's side of the attach socket over real sockets, serviced by the
// test as the door's waits would: the run directory and the socket's
// modes, stale and live sockets, listings, one attached sysop with the
// screen, bell, notices and keys, and clients that misbehave.

#include "door/attach_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
    server->SetStatusSource([] { return NodeStatus{1, "Ann Caller", "menu", "21:05:09", false}; });
  }
  // A sysop attached, his first screen taken.
  Client& Attached() {
    clients.emplace_back(std::make_unique<Client>(path));
    clients.back()->Says(AttachType::kAttach);
    server->Service();
    EXPECT_EQ(Types(clients.back()->Frames()), std::vector<AttachType>{AttachType::kScreen});
    return *clients.back();
  }

  gabblebox::testing::TempDir dir;
  std::string run, path;
  platform::TextScreen screen;
  std::unique_ptr<AttachServer> server;
  std::vector<std::unique_ptr<Client>> clients;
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
  EXPECT_FALSE(server->Attached());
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
  EXPECT_TRUE(status->attached);
  EXPECT_TRUE(lister.Closed());
  EXPECT_TRUE(server->Attached());  // the attached sysop stays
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
  EXPECT_FALSE(server->Attached());
  Attached();
  EXPECT_TRUE(server->Attached());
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
    bool refused;
  };
  const Case cases[] = {
      {"garbage", "\x01\xff\xff\xff", false},
      {"keys before attaching", kVersion + EncodeFrame(AttachType::kKeys, "1"), false},
      {"another version", std::string(1, '\x09') + EncodeFrame(AttachType::kAttach), true},
  };
  for (const Case& c : cases) {
    Client client(path);
    client.Sends(c.bytes);
    server->Service();
    const auto frames = client.Frames();
    EXPECT_EQ(Types(frames), c.refused ? std::vector<AttachType>{AttachType::kRefused} : std::vector<AttachType>{})
        << c.what;
    EXPECT_TRUE(client.Closed()) << c.what;
  }
  // Gone in the middle of a frame, while attached: the keys before it stay
  // out of the door too only if they were incomplete.
  {
    Client& sysop = Attached();
    sysop.Sends(EncodeFrame(AttachType::kKeys, "ab").substr(0, 4));
    sysop.fd.Reset();
    server->Service();
    EXPECT_FALSE(server->Attached());
    EXPECT_FALSE(server->KeyWaiting());
  }
  Attached();
  EXPECT_TRUE(server->Attached());
}

TEST_F(AttachServerTest, ASysopWhoStopsReadingNeverHoldsTheDoor) {
  Listen();
  Client& sysop = Attached();
  // Far more screens than the socket holds: the door never blocks, and
  // while he is behind, the screens in between are skipped.
  for (int i = 0; i < 2000; ++i) {
    screen.Write(platform::kMainWindow, std::to_string(i) + " ");
    server->Refresh();
  }
  EXPECT_TRUE(server->Attached());
  // Reading again, he is brought up to the screen as it is now.
  std::string last;
  for (int round = 0; round < 200; ++round) {
    for (const auto& f : sysop.Frames()) last = f.payload;
    server->Service();
  }
  platform::TextScreen shown;
  shown.DefineWholeScreen();
  ASSERT_FALSE(last.empty());
  ApplyScreen(last, shown);
  EXPECT_EQ(shown.CellImage(), screen.CellImage());
}

}  // namespace
}  // namespace gabblebox::door
