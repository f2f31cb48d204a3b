#include "web/web_server.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <type_traits>

namespace gabblebox::web {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using boost::system::error_code;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

template <class Stream>
constexpr bool kIsTls = std::is_same_v<Stream, TlsStream>;

// Bounds on what a browser may send: a request's header and body (the
// log-in form is the largest), and every WebSocket message.
constexpr std::size_t kMaxHeaderBytes = 8 * 1024;
constexpr std::size_t kMaxBodyBytes = 4 * 1024;
constexpr std::size_t kMaxMessageBytes = 4 * 1024;
// A request must arrive, and an answer leave, within this; a kept-alive
// connection with no next request is closed after it.
constexpr std::chrono::seconds kRequestTime{30};
constexpr std::chrono::seconds kHandshakeTime{10};
// A browser that answers no ping in this long (a phone gone out of reach)
// is dropped; half of it passes with nothing heard before the ping.
constexpr std::chrono::seconds kSocketIdleTime{60};
// Messages waiting for a browser that does not read them. Screens replace
// the one waiting, so only the texts pile up; past this the socket closes.
constexpr std::size_t kMaxQueuedMessages = 512;

// One browser's WebSocket, joined to its channel once the handshake is done.
template <class Stream>
class SocketConnection : public Connection, public std::enable_shared_from_this<SocketConnection<Stream>> {
 public:
  SocketConnection(WebServer& server, Stream&& stream, SocketTarget target)
      : server_(server), ws_(std::move(stream)), target_(std::move(target)) {}

  void Accept(HttpRequest request) {
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = kHandshakeTime;
    timeout.idle_timeout = kSocketIdleTime;
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.read_message_max(kMaxMessageBytes);
    ws_.async_accept(request, [self = this->shared_from_this()](error_code error) {
      if (!error) self->Opened();
    });
  }

  void GoAway() override {
    // What has not started to go is dropped; the close frame follows the
    // message on its way, if any.
    DropWaiting();
    Close(websocket::close_code::going_away);
  }

  void SessionEnded(const std::string& session) override {
    if (session == target_.session) Close(websocket::close_code::policy_error);
  }

 private:
  struct Outgoing {
    bool binary;
    std::string bytes;
  };

  // Everything queued but the message being written, if any.
  void DropWaiting() { queue_.resize(writing_ && !queue_.empty() ? 1 : 0); }

  void Opened() {
    open_ = true;
    server_.Gateway().Sessions().SocketOpened(target_.session);
    const std::weak_ptr<SocketConnection> weak = this->shared_from_this();
    BrowserSink sink{
        [weak](std::string json) {
          if (auto self = weak.lock()) self->Send(false, std::move(json));
        },
        [weak](std::string bytes) {
          if (auto self = weak.lock()) self->Send(true, std::move(bytes));
        },
        [weak] {
          if (auto self = weak.lock()) self->Close(websocket::close_code::normal);
        },
    };
    channel_ = OpenBrowserChannel(server_.Io(), server_.RunDirectory(), target_, std::move(sink));
    Read();
  }

  void Read() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](error_code error, std::size_t) { self->OnRead(error); });
  }

  void OnRead(error_code error) {
    if (error) return Finished();  // closed, dropped, or a message past the bound (closed with 1009)
    if (ws_.got_text() && !closing_ && channel_.from_browser) {
      const std::string message = beast::buffers_to_string(buffer_.data());
      channel_.from_browser(message);
    }
    buffer_.consume(buffer_.size());
    Read();
  }

  void Send(bool binary, std::string bytes) {
    if (closing_ || finished_) return;
    if (binary) {
      // Only the newest screen matters to a browser that is behind.
      for (std::size_t i = writing_ ? 1 : 0; i < queue_.size(); ++i) {
        if (queue_[i].binary) {
          queue_[i].bytes = std::move(bytes);
          return;
        }
      }
    }
    if (queue_.size() >= kMaxQueuedMessages) return Close(websocket::close_code::policy_error);
    queue_.push_back({binary, std::move(bytes)});
    if (!writing_) WriteNext();
  }

  void WriteNext() {
    if (queue_.empty()) {
      writing_ = false;
      if (closing_ && !close_sent_) SendClose();
      return;
    }
    writing_ = true;
    ws_.binary(queue_.front().binary);
    ws_.async_write(net::buffer(queue_.front().bytes),
                    [self = this->shared_from_this()](error_code error, std::size_t) {
                      self->queue_.pop_front();
                      self->writing_ = false;
                      if (error || self->finished_) {
                        self->queue_.clear();
                        return;
                      }
                      self->WriteNext();
                    });
  }

  // The socket closes with `code` once what is being written has gone.
  void Close(websocket::close_code code) {
    if (closing_ || finished_) return;
    closing_ = true;
    close_code_ = code;
    if (!open_) {
      beast::get_lowest_layer(ws_).close();
      return;
    }
    if (!writing_) SendClose();
  }

  void SendClose() {
    close_sent_ = true;
    // The read under way ends when the browser's close frame answers ours.
    ws_.async_close(close_code_, [self = this->shared_from_this()](error_code) {});
  }

  void Finished() {
    if (finished_) return;
    finished_ = true;
    // The message being written stays until its write ends: the write
    // reads its bytes, and its handler takes it off the queue.
    DropWaiting();
    if (open_) server_.Gateway().Sessions().SocketClosed(target_.session);
    if (channel_.close) channel_.close();
    channel_ = {};
  }

  WebServer& server_;
  websocket::stream<Stream> ws_;
  SocketTarget target_;
  beast::flat_buffer buffer_;
  BrowserChannel channel_;
  std::deque<Outgoing> queue_;
  bool open_ = false, writing_ = false, closing_ = false, close_sent_ = false, finished_ = false;
  websocket::close_code close_code_ = websocket::close_code::normal;
};

// One browser's HTTP connection: requests read one after another, each
// answered by the gateway; an upgrade hands the stream to a SocketConnection.
template <class Stream>
class HttpConnection : public Connection, public std::enable_shared_from_this<HttpConnection<Stream>> {
 public:
  HttpConnection(WebServer& server, Stream&& stream, std::string peer)
      : server_(server), stream_(std::move(stream)), peer_(std::move(peer)) {}

  void Run() {
    if constexpr (kIsTls<Stream>) {
      beast::get_lowest_layer(stream_).expires_after(kHandshakeTime);
      stream_.async_handshake(net::ssl::stream_base::server, [self = this->shared_from_this()](error_code error) {
        if (!error) self->ReadRequest();
      });
    } else {
      ReadRequest();
    }
  }

  void GoAway() override {
    gone_ = true;
    beast::get_lowest_layer(stream_).close();
  }
  void SessionEnded(const std::string&) override {}

 private:
  void ReadRequest() {
    if (gone_) return;
    parser_.emplace();
    parser_->header_limit(kMaxHeaderBytes);
    parser_->body_limit(kMaxBodyBytes);
    beast::get_lowest_layer(stream_).expires_after(kRequestTime);
    http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](error_code error, std::size_t) {
      self->OnRequest(error);
    });
  }

  void OnRequest(error_code error) {
    if (error) return Finish();  // closed, timed out, or past a bound
    HttpRequest request = parser_->release();
    if (websocket::is_upgrade(request)) return Upgrade(std::move(request));
    server_.Gateway().Handle(request, peer_, [self = this->shared_from_this()](HttpResponse response) {
      self->Write(std::move(response));
    });
  }

  void Upgrade(HttpRequest request) {
    HttpGateway::Upgrade upgrade = server_.Gateway().CheckUpgrade(request);
    if (!upgrade.target) {
      upgrade.refusal.keep_alive(false);
      return Write(std::move(upgrade.refusal));
    }
    if (!server_.RoomForSocket()) {
      HttpResponse busy = server_.Gateway().Busy(request);
      busy.keep_alive(false);
      return Write(std::move(busy));
    }
    auto socket = std::make_shared<SocketConnection<Stream>>(server_, std::move(stream_), std::move(*upgrade.target));
    server_.Remember(socket, peer_, true);
    socket->Accept(std::move(request));
  }

  void Write(HttpResponse response) {
    if (gone_) return;
    auto shared = std::make_shared<HttpResponse>(std::move(response));
    http::async_write(stream_, *shared, [self = this->shared_from_this(), shared](error_code error, std::size_t) {
      if (error || !shared->keep_alive()) return self->Finish();
      self->ReadRequest();
    });
  }

  void Finish() {
    if (gone_) return;
    gone_ = true;
    if constexpr (kIsTls<Stream>) {
      beast::get_lowest_layer(stream_).expires_after(kHandshakeTime);
      stream_.async_shutdown([self = this->shared_from_this()](error_code) {
        beast::get_lowest_layer(self->stream_).close();
      });
    } else {
      error_code ignored;
      beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_send, ignored);
      beast::get_lowest_layer(stream_).close();
    }
  }

  WebServer& server_;
  Stream stream_;
  std::string peer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  bool gone_ = false;
};

}  // namespace

WebServer::WebServer(net::io_context& io, HttpGateway& gateway, const tcp::endpoint& endpoint, net::ssl::context* tls,
                     std::string run_dir)
    : io_(io), gateway_(gateway), acceptor_(io), retry_(io), tls_(tls), run_dir_(std::move(run_dir)) {
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(net::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(net::socket_base::max_listen_connections);
  gateway_.on_logout = [this](const std::string& session) {
    for (auto& [id, tracked] : connections_) {
      if (auto connection = tracked.connection.lock()) connection->SessionEnded(session);
    }
  };
  Accept();
}

unsigned short WebServer::Port() const { return acceptor_.local_endpoint().port(); }

void WebServer::Prune() {
  std::erase_if(connections_, [](const auto& entry) { return entry.second.connection.expired(); });
}

void WebServer::Remember(const std::shared_ptr<Connection>& connection, const std::string& address, bool socket) {
  Prune();
  connections_.emplace(next_id_++, Tracked{connection, address, socket});
}

bool WebServer::RoomForSocket() {
  Prune();
  return std::count_if(connections_.begin(), connections_.end(), [](const auto& e) { return e.second.socket; }) <
         static_cast<std::ptrdiff_t>(kMaxSockets);
}

void WebServer::MakeRoomFor(const std::string& address) {
  Prune();
  auto oldest = connections_.end(), oldest_here = connections_.end();
  std::size_t all = 0, here = 0;
  for (auto it = connections_.begin(); it != connections_.end(); ++it) {
    if (it->second.socket) continue;
    if (all++ == 0) oldest = it;
    if (it->second.address == address && here++ == 0) oldest_here = it;
  }
  auto out = here >= kMaxHttpPerAddress ? oldest_here : all >= kMaxHttpConnections ? oldest : connections_.end();
  if (out == connections_.end()) return;
  if (auto connection = out->second.connection.lock()) connection->GoAway();
  connections_.erase(out);
}

void WebServer::Accept() {
  acceptor_.async_accept([this](error_code error, tcp::socket socket) {
    if (stopping_) return;
    if (error) {
      // Out of descriptors or the like: try again in a while, not at once
      // in a loop that would take the processor.
      retry_.expires_after(std::chrono::seconds(1));
      retry_.async_wait([this](error_code waited) {
        if (!waited && !stopping_) Accept();
      });
      return;
    }
    {
      error_code no_peer;
      const auto peer = socket.remote_endpoint(no_peer);
      if (!no_peer) {
        const std::string address = peer.address().to_string();
        // An IPv6 address counts by its /64, as the log-in limit does.
        const std::string group = LimiterAddress(address, "");
        MakeRoomFor(group);
        if (tls_ != nullptr) {
          auto connection =
              std::make_shared<HttpConnection<TlsStream>>(*this, TlsStream(std::move(socket), *tls_), address);
          Remember(connection, group, false);
          connection->Run();
        } else {
          auto connection = std::make_shared<HttpConnection<PlainStream>>(*this, PlainStream(std::move(socket)), address);
          Remember(connection, group, false);
          connection->Run();
        }
      }
    }
    Accept();
  });
}

void WebServer::Stop() {
  if (stopping_) return;
  stopping_ = true;
  error_code ignored;
  acceptor_.close(ignored);
  retry_.cancel();
  for (auto& [id, tracked] : connections_) {
    if (auto connection = tracked.connection.lock()) connection->GoAway();
  }
}

}  // namespace gabblebox::web
