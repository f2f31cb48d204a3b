// The door's side of the attach socket over arbitrary client bytes, sent in
// pieces with the door servicing in between, with a second client
// watching: whatever comes, the door keeps going, hands out only whole PC
// keys, queues no more than its bound, sends the watcher only well-formed
// frames, and forgets the client (and its hold on the keyboard) once it has
// gone.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "door/attach_server.h"
#include "platform/unix_socket.h"

namespace {

using namespace gabblebox;

struct Door {
  Door() {
    char dir_template[] = "/tmp/attach-fuzz-XXXXXX";
    if (::mkdtemp(dir_template) == nullptr) std::abort();
    directory = dir_template;
    path = directory + "/natterport-node1.sock";
    server = std::make_unique<door::AttachServer>(path, 1, screen, [](long) { return true; });
    watcher = platform::ConnectToUnixSocket(path);
    const std::string watch =
        std::string(1, static_cast<char>(door::kAttachVersion)) + door::EncodeFrame(door::AttachType::kWatch);
    if (!watcher.Valid() || !watcher.SendAll(watch)) std::abort();
    server->Service();
  }
  ~Door() {
    server.reset();
    ::unlink((path + ".lock").c_str());
    ::rmdir(directory.c_str());
  }
  std::string directory, path;
  platform::TextScreen screen;
  std::unique_ptr<door::AttachServer> server;
  platform::Socket watcher;  // watches throughout, reading all it is sent
  door::FrameReader watcher_frames{door::AttachSide::kDoor};
};

void Drain(int fd) {
  char buffer[65536];
  while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
  }
}

std::string Received(int fd) {
  std::string got;
  char buffer[65536];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  return got;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Door door;
  platform::Socket client = platform::ConnectToUnixSocket(door.path);
  if (!client.Valid()) std::abort();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // Most inputs begin as a well-behaved client (attached, watching or
  // following the status), to reach those states' handling too.
  const std::string version(1, static_cast<char>(door::kAttachVersion));
  if (size > 0 && data[0] % 4 == 0) bytes = version + door::EncodeFrame(door::AttachType::kAttach) + bytes.substr(1);
  if (size > 0 && data[0] % 4 == 1) bytes = version + door::EncodeFrame(door::AttachType::kWatch) + bytes.substr(1);
  if (size > 0 && data[0] % 4 == 2) bytes = version + door::EncodeFrame(door::AttachType::kUpdates) + bytes.substr(1);
  // Pieces of varying size, the door servicing (and the screen changing)
  // between them.
  for (std::size_t at = 0, piece = 1; at < bytes.size(); at += piece, piece = piece * 3 % 17 + 1) {
    const std::string_view part = std::string_view(bytes).substr(at, piece);
    if (::send(client.Fd(), part.data(), part.size(), MSG_NOSIGNAL) < 0) break;
    door.server->Service();
    door.screen.Write(platform::kMainWindow, "x");
    door.server->Refresh();
    Drain(client.Fd());
    door.watcher_frames.Feed(Received(door.watcher.Fd()));
    while (door.watcher_frames.Next()) {
    }
    if (door.watcher_frames.Broken()) __builtin_trap();
  }
  std::size_t keys = 0;
  for (std::string key; !(key = door.server->ReadKey()).empty(); ++keys) {
    const bool whole = key.size() == 1 || (key.size() == 2 && key[0] == '\0');
    if (!whole) __builtin_trap();
  }
  if (keys > door::AttachServer::kMostQueuedKeys) __builtin_trap();
  client.Reset();
  door.server->Service();
  if (door.server->KeyboardHeld()) __builtin_trap();
  return 0;
}
