#pragma once
// What natterport-web answers to a browser's HTTP requests, apart from the
// transport: the log-in and logout, the sessions and the limit on guessing,
// the pages and the embedded files, the security headers on every answer,
// and whether a WebSocket may open. The server (web_server.h) reads the
// requests and writes the answers; everything here runs on its one thread
// but the password check, which runs on a thread of its own so that the
// pages of other browsers go on while the slow hash is worked out.

#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/http.hpp>
#include <functional>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "web/login_limiter.h"
#include "web/session_store.h"

namespace gabblebox::web {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

inline constexpr char kSessionCookie[] = "nwsession";

struct GatewaySettings {
  std::string password_file;
  bool tls = false;  // cookies are Secure and Origins must be https
};

// Where an allowed WebSocket leads.
struct SocketTarget {
  enum Kind { kNodeList, kNode } kind = kNodeList;
  int node = 0;
  std::string session;  // the token it was opened with
};

class HttpGateway {
 public:
  HttpGateway(boost::asio::io_context& io, const platform::Clock& clock, TokenBytes token_bytes,
              GatewaySettings settings);
  ~HttpGateway();

  // One request that is no WebSocket upgrade, from the browser at `peer`
  // (its address as text); `done` gets the answer, on the I/O thread, at
  // once or when the password has been checked.
  void Handle(const HttpRequest& request, const std::string& peer, std::function<void(HttpResponse)> done);

  // A WebSocket upgrade: the target when it may open (a live session in
  // the cookie, never from the query string, and an Origin that is this
  // site), else the refusal to send.
  struct Upgrade {
    std::optional<SocketTarget> target;
    HttpResponse refusal;
  };
  Upgrade CheckUpgrade(const HttpRequest& request);
  // 503: the gateway has as many WebSockets as it takes.
  HttpResponse Busy(const HttpRequest& request);

  SessionStore& Sessions() { return sessions_; }

  // Called with a session's token when it is logged out, so that its open
  // WebSockets can be closed.
  std::function<void(const std::string& session)> on_logout;

 private:
  void LogIn(const HttpRequest& request, const std::string& peer, std::function<void(HttpResponse)> done);
  std::optional<std::string> SessionOf(const HttpRequest& request);

  boost::asio::io_context& io_;
  GatewaySettings settings_;
  SessionStore sessions_;
  LoginLimiter limiter_;
  boost::asio::thread_pool password_thread_{1};
};

// The address a try to log in is counted against, an IPv6 one by its /64
// network (one machine's share of addresses). It is the peer's, unless the
// peer is this machine and the request carries X-Forwarded-For: then a
// reverse proxy here speaks for the browser, and the last address in the
// header is the one the proxy itself saw (earlier ones the browser may have
// made up). Without this, one guesser on the internet would shut every
// sysop behind the proxy out.
std::string LimiterAddress(const std::string& peer_address, std::string_view forwarded_for = {});

// Whether the session cookie is marked Secure: under our own TLS, and behind
// a reverse proxy on this machine that says the browser came over https
// (X-Forwarded-Proto), so that the browser never sends it over plain http.
bool CookieIsSecure(bool tls, const std::string& peer_address, std::string_view forwarded_proto);

}  // namespace gabblebox::web
