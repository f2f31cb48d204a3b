#include "fake_door.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace gabblebox::web {

FakeDoor::FakeDoor(boost::asio::io_context& io, const std::string& run_dir, int node)
    : status_(CallerStatus(node, "Ann Caller", "menu", "21:05:09")),
      server_(door::ListenForSysop(run_dir, node, screen)),
      ready_(io, ::dup(server_->Fd())) {
  server_->SetStatusSource([this] { return status_; });
  Wait();
}

FakeDoor::~FakeDoor() { End(); }

void FakeDoor::Wait() {
  ready_.async_wait(boost::asio::posix::descriptor::wait_read, [this](const boost::system::error_code& error) {
    if (error || server_ == nullptr) return;
    server_->Service();
    Wait();
  });
}

void FakeDoor::Write(std::string_view text) {
  screen.Write(platform::kMainWindow, text);
  server_->Refresh();
}

void FakeDoor::SetStatus(door::NodeStatus status) {
  status_ = std::move(status);
  server_->Refresh();
}

std::string FakeDoor::Keys() {
  std::string keys;
  while (server_ != nullptr && server_->KeyWaiting()) keys += server_->ReadKey();
  return keys;
}

void FakeDoor::End() {
  if (server_ == nullptr) return;
  boost::system::error_code ignored;
  ready_.cancel(ignored);
  ready_.close(ignored);
  server_.reset();
}

door::NodeStatus CallerStatus(int node, std::string caller, std::string activity, std::string since) {
  door::NodeStatus status;
  status.node = node;
  status.caller = std::move(caller);
  status.activity = std::move(activity);
  status.since = std::move(since);
  return status;
}

void LeaveStaleSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);  // closed without removing its file
  if (!bound) throw std::runtime_error("cannot bind " + path);
}

BrowserSink FakeBrowser::Sink() {
  return {.text = [this](std::string json) { texts.push_back(nlohmann::json::parse(json)); },
          .binary = [this](std::string bytes) { screens.push_back(std::move(bytes)); },
          .closed = [this] { closed = true; }};
}

std::vector<nlohmann::json> FakeBrowser::Messages(std::string_view type) const {
  std::vector<nlohmann::json> found;
  for (const auto& text : texts) {
    if (text.value("type", "") == type) found.push_back(text);
  }
  return found;
}

nlohmann::json FakeBrowser::Last(std::string_view type) const {
  const auto found = Messages(type);
  return found.empty() ? nlohmann::json() : found.back();
}

bool RunUntil(boost::asio::io_context& io, const std::function<bool()>& done, std::chrono::milliseconds patience) {
  const auto give_up = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    io.restart();
    io.run_one_for(std::chrono::milliseconds(20));
  }
  return true;
}

void RunAWhile(boost::asio::io_context& io, std::chrono::milliseconds how_long) {
  const auto until = std::chrono::steady_clock::now() + how_long;
  while (std::chrono::steady_clock::now() < until) {
    io.restart();
    io.run_one_until(until);
  }
}

}  // namespace gabblebox::web
