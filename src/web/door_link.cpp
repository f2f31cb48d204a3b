#include "web/door_link.h"

#include <unistd.h>

#include <boost/asio/write.hpp>

#include "platform/unix_socket.h"

namespace gabblebox::web {

namespace asio = boost::asio;
using Local = asio::local::stream_protocol;

std::shared_ptr<DoorLink> DoorLink::Connect(asio::io_context& io, const std::string& path, int* error) {
  // The platform's connect never waits for a busy listener.
  platform::Socket connected = platform::ConnectToUnixSocket(path, error);
  if (!connected.Valid()) return nullptr;
  const int fd = ::dup(connected.Fd());
  if (fd < 0) {
    if (error != nullptr) *error = errno;
    return nullptr;
  }
  Local::socket socket(io);
  boost::system::error_code failed;
  socket.assign(Local(), fd, failed);
  if (failed) {
    ::close(fd);
    if (error != nullptr) *error = failed.value();
    return nullptr;
  }
  return std::shared_ptr<DoorLink>(new DoorLink(std::move(socket)));
}

void DoorLink::Start(door::AttachType request, Handlers handlers) {
  handlers_ = std::move(handlers);
  queued_ = std::string(1, static_cast<char>(door::kAttachVersion)) + door::EncodeFrame(request);
  Write();
  Read();
}

void DoorLink::Send(door::AttachType type, std::string_view payload) {
  if (closed_) return;
  std::string frame = door::EncodeFrame(type, payload);
  if (queued_.size() + frame.size() > kMostQueued) return;
  queued_ += frame;
  if (writing_.empty()) Write();
}

void DoorLink::Write() {
  if (closed_ || queued_.empty()) return;
  writing_ = std::move(queued_);
  queued_.clear();
  asio::async_write(socket_, asio::buffer(writing_),
                    [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                      if (self->closed_) return;
                      self->writing_.clear();
                      // A failed write is the door going: the read sees it too.
                      if (!error) self->Write();
                    });
}

void DoorLink::Read() {
  socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](const boost::system::error_code& error,
                                                                             std::size_t got) {
    if (self->closed_) return;
    if (error) {
      self->End(LinkEnd::kClosed);
      return;
    }
    self->reader_.Feed(std::string_view(self->buffer_.data(), got));
    while (auto frame = self->reader_.Next()) {
      self->handlers_.frame(*frame);
      if (self->closed_) return;  // the handler closed the link
    }
    if (self->reader_.Broken()) {
      self->End(self->reader_.WrongVersion() ? LinkEnd::kWrongVersion : LinkEnd::kBroken);
      return;
    }
    self->Read();
  });
}

void DoorLink::End(LinkEnd end) {
  auto ended = std::move(handlers_.ended);
  Close();
  if (ended) ended(end);
}

void DoorLink::Close() {
  if (closed_) return;
  // The handlers stay until the link goes: one of them may be running now.
  closed_ = true;
  boost::system::error_code ignored;
  socket_.close(ignored);
}

}  // namespace gabblebox::web
