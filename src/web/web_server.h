#pragma once
// natterport-web's listener and connections over Boost.Beast: HTTP (or HTTPS
// with a certificate) on one address, requests answered by the HttpGateway,
// WebSockets joined to their browser channels. One io_context, one thread;
// nothing runs while nobody is connected.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <map>

#include "web/browser_channel.h"
#include "web/http_gateway.h"

namespace gabblebox::web {

// An open connection, as the server reaches it to end it.
class Connection {
 public:
  virtual ~Connection() = default;
  // The program is stopping: a WebSocket is closed with 1001 (going away),
  // an HTTP connection dropped.
  virtual void GoAway() = 0;
  // `session` was logged out: its WebSockets close.
  virtual void SessionEnded(const std::string& session) = 0;
};

class WebServer {
 public:
  // Connections not yet a WebSocket (no session proven on them) are held
  // to these, from one address and in all; a new one past either bound
  // pushes out the oldest, so connections left open by someone who cannot
  // log in never keep the sysop's browser out.
  static constexpr std::size_t kMaxHttpConnections = 256;
  static constexpr std::size_t kMaxHttpPerAddress = 32;
  // WebSockets (each one logged in) at most; one past it is refused.
  static constexpr std::size_t kMaxSockets = 256;

  // `tls`: the certificate's context, or null for plain HTTP. Throws
  // boost::system::system_error when the address cannot be listened on.
  WebServer(boost::asio::io_context& io, HttpGateway& gateway, const boost::asio::ip::tcp::endpoint& endpoint,
            boost::asio::ssl::context* tls, std::string run_dir);

  // The port listened on (the one given, or the system's choice for 0).
  unsigned short Port() const;

  // Stops listening and ends every connection; io_context::run() returns
  // once the WebSockets' close handshakes are done.
  void Stop();

  // What the connections use of the server.
  HttpGateway& Gateway() { return gateway_; }
  boost::asio::io_context& Io() { return io_; }
  const std::string& RunDirectory() const { return run_dir_; }
  // `address`: the peer's, as MakeRoomFor counts it; `socket`: a WebSocket.
  void Remember(const std::shared_ptr<Connection>& connection, const std::string& address, bool socket);
  // Whether another WebSocket may open.
  bool RoomForSocket();

 private:
  struct Tracked {
    std::weak_ptr<Connection> connection;
    std::string address;
    bool socket;
  };
  void Accept();
  void Prune();
  // Ends the oldest HTTP connection from `address` when it has its fill,
  // else the oldest of all when they are at their bound.
  void MakeRoomFor(const std::string& address);

  boost::asio::io_context& io_;
  HttpGateway& gateway_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer retry_;
  boost::asio::ssl::context* tls_;
  std::string run_dir_;
  std::uint64_t next_id_ = 0;
  std::map<std::uint64_t, Tracked> connections_;  // oldest first
  bool stopping_ = false;
};

}  // namespace gabblebox::web
