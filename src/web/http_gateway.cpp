#include "web/http_gateway.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>

#include "web/embedded_files.h"
#include "web/page_shells.h"
#include "web/password_file.h"
#include "web/request_checks.h"

namespace gabblebox::web {
namespace http = boost::beast::http;
namespace {

constexpr char kContentSecurityPolicy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "font-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

constexpr char kHtml[] = "text/html; charset=utf-8";

HttpResponse Answer(const HttpRequest& request, http::status status, std::string_view type, std::string body,
                    bool page = true) {
  HttpResponse response{status, request.version()};
  response.set(http::field::content_type, type);
  response.set("Content-Security-Policy", kContentSecurityPolicy);
  response.set("X-Content-Type-Options", "nosniff");
  response.set("Referrer-Policy", "same-origin");
  response.set("X-Frame-Options", "DENY");
  response.set(http::field::cache_control, page ? "no-store" : "no-cache");
  response.body() = std::move(body);
  response.keep_alive(request.keep_alive());
  response.prepare_payload();
  return response;
}

HttpResponse Redirect(const HttpRequest& request, const std::string& location) {
  HttpResponse response = Answer(request, http::status::see_other, kHtml, "");
  response.set(http::field::location, location);
  return response;
}

HttpResponse Message(const HttpRequest& request, http::status status, std::string_view title,
                     std::string_view text) {
  return Answer(request, status, kHtml, MessagePage(title, text));
}

// The path and the query of the request's target.
std::pair<std::string_view, std::string_view> SplitTarget(std::string_view target) {
  const std::size_t question = target.find('?');
  if (question == std::string_view::npos) return {target, {}};
  return {target.substr(0, question), target.substr(question + 1)};
}

std::string NextOf(std::string_view form) {
  const auto next = FormField(form, "next");
  return next && IsLocalPath(*next) ? *next : "/";
}

// A form POST comes from our own page: its Origin (or, from a browser that
// sends none, its Referer) is this site.
bool FromOurPage(const HttpRequest& request, bool tls) {
  const std::string_view host = request[http::field::host];
  if (const auto origin = request.find(http::field::origin); origin != request.end()) {
    return OriginMatchesHost(origin->value(), host, tls);
  }
  if (const auto referer = request.find(http::field::referer); referer != request.end()) {
    return OriginMatchesHost(OriginOfReferer(referer->value()), host, tls);
  }
  return false;
}

// A page asked for without a session. A browser that came by a link on
// another site (a page alert read in webmail) sends no SameSite=Strict
// cookie with that request, though it may well have a session: it is
// told to ask again from this site, which sends the cookie; with no
// session then, that second request goes to the log-in page.
HttpResponse ToLogIn(const HttpRequest& request, const std::string& path) {
  if (request["Sec-Fetch-Site"] == "cross-site" && request["Sec-Fetch-Mode"] == "navigate") {
    return Answer(request, http::status::ok, kHtml, AgainFromThisSite(path));
  }
  return Redirect(request, "/login?next=" + QueryEscape(path));
}

std::string SessionCookieText(const std::string& token, bool tls) {
  return std::string(kSessionCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict" + (tls ? "; Secure" : "");
}

}  // namespace

namespace {

// `text` as an address, an IPv6 one by its /64 network; nothing when it is none.
std::optional<std::string> AddressForLimit(std::string_view text) {
  boost::system::error_code error;
  const auto address = boost::asio::ip::make_address(std::string(text), error);
  if (error) return std::nullopt;
  if (!address.is_v6()) return address.to_string();
  auto v6 = address.to_v6();
  if (v6.is_v4_mapped()) return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
  auto bytes = v6.to_bytes();
  for (std::size_t i = 8; i < bytes.size(); ++i) bytes[i] = 0;
  return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

}  // namespace

namespace {

// A peer on this machine: a proxy here, whose forwarding headers are believed.
bool OnThisMachine(const std::string& peer_address) {
  boost::system::error_code error;
  const auto peer = boost::asio::ip::make_address(peer_address, error);
  return !error && (peer.is_loopback() ||
                    (peer.is_v6() && peer.to_v6().is_v4_mapped() &&
                     boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, peer.to_v6()).is_loopback()));
}

}  // namespace

bool CookieIsSecure(bool tls, const std::string& peer_address, std::string_view forwarded_proto) {
  return tls || (forwarded_proto == "https" && OnThisMachine(peer_address));
}

std::string LimiterAddress(const std::string& peer_address, std::string_view forwarded_for) {
  if (OnThisMachine(peer_address) && !forwarded_for.empty()) {
    std::string_view last = forwarded_for.substr(forwarded_for.rfind(',') + 1);
    while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
    while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
    if (const auto address = AddressForLimit(last)) return "forwarded " + *address;
  }
  return AddressForLimit(peer_address).value_or(peer_address);
}

HttpGateway::HttpGateway(boost::asio::io_context& io, const platform::Clock& clock, TokenBytes token_bytes,
                         GatewaySettings settings)
    : io_(io), settings_(std::move(settings)), sessions_(clock, std::move(token_bytes)), limiter_(clock) {}

HttpGateway::~HttpGateway() { password_thread_.join(); }

std::optional<std::string> HttpGateway::SessionOf(const HttpRequest& request) {
  const auto cookie = request.find(http::field::cookie);
  if (cookie == request.end()) return std::nullopt;
  auto token = SessionCookie(cookie->value(), kSessionCookie);
  if (!token || !sessions_.Use(*token)) return std::nullopt;
  return token;
}

void HttpGateway::Handle(const HttpRequest& request, const std::string& peer, std::function<void(HttpResponse)> done) {
  const auto [path, query] = SplitTarget(request.target());
  const bool get = request.method() == http::verb::get;
  const bool post = request.method() == http::verb::post;

  // The page's own files need no session: the log-in page uses the style.
  const EmbeddedFile* file = nullptr;
  for (const EmbeddedFile& f : EmbeddedFiles()) {
    if (path == "/assets/" + std::string(f.name) ||
        ((f.name == "page.js" || f.name == "page.css") && path == "/" + std::string(f.name))) {
      file = &f;
    }
  }
  if (file != nullptr || path == "/login" || path == "/logout" || path == "/" || NodeInPath(path, "/node/")) {
    const bool allowed = path == "/login" ? get || post : path == "/logout" ? post : get;
    if (!allowed) {
      HttpResponse response = Message(request, http::status::method_not_allowed, "Not allowed",
                                      "That request is not made of this page.");
      response.set(http::field::allow, path == "/login" ? "GET, POST" : path == "/logout" ? "POST" : "GET");
      return done(std::move(response));
    }
  }
  if (file != nullptr) {
    return done(Answer(request, http::status::ok, ContentTypeOf(file->name), std::string(file->bytes), false));
  }
  if (path == "/login" && post) return LogIn(request, peer, std::move(done));
  if (path == "/login") {
    const std::string next = NextOf(query);
    if (SessionOf(request)) return done(Redirect(request, next));
    return done(Answer(request, http::status::ok, kHtml, LoginPage(next, "")));
  }
  if (path == "/logout") {
    if (!FromOurPage(request, settings_.tls)) {
      return done(Message(request, http::status::forbidden, "Refused", "That form did not come from this site."));
    }
    if (auto token = SessionOf(request)) {
      sessions_.End(*token);
      if (on_logout) on_logout(*token);
    }
    HttpResponse response = Redirect(request, "/login");
    response.set(http::field::set_cookie,
                 std::string(kSessionCookie) + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict" +
                     (CookieIsSecure(settings_.tls, peer, request["X-Forwarded-Proto"]) ? "; Secure" : ""));
    return done(std::move(response));
  }
  if (path == "/") {
    if (!SessionOf(request)) return done(ToLogIn(request, "/"));
    return done(Answer(request, http::status::ok, kHtml, NodesPage()));
  }
  if (const auto node = NodeInPath(path, "/node/")) {
    if (!SessionOf(request)) return done(ToLogIn(request, std::string(path)));
    return done(Answer(request, http::status::ok, kHtml, NodePage(*node)));
  }
  done(Message(request, http::status::not_found, "Not found", "There is no such page."));
}

void HttpGateway::LogIn(const HttpRequest& request, const std::string& peer, std::function<void(HttpResponse)> done) {
  const std::string& form = request.body();
  const std::string next = NextOf(form);
  if (!FromOurPage(request, settings_.tls)) {
    return done(Message(request, http::status::forbidden, "Refused", "That form did not come from this site."));
  }
  std::string why;
  const auto stored = ReadPasswordFile(settings_.password_file, why);
  if (!stored) {
    return done(Answer(request, http::status::internal_server_error, kHtml,
                       LoginPage(next, "The password file cannot be read: " + why + ".")));
  }
  const std::string address = LimiterAddress(peer, request["X-Forwarded-For"]);
  const bool secure = CookieIsSecure(settings_.tls, peer, request["X-Forwarded-Proto"]);
  if (!limiter_.MayTry(address)) {
    return done(Answer(request, http::status::too_many_requests, kHtml, LoginPage(next, "Too many tries: wait a minute.")));
  }
  const std::string password = FormField(form, "password").value_or("");
  // The answer needs only the request's version and keep-alive, not its
  // body with the password in it.
  HttpRequest shape{request.method(), request.target(), request.version()};
  shape.keep_alive(request.keep_alive());
  auto work = boost::asio::make_work_guard(io_);
  boost::asio::post(password_thread_, [this, stored = *stored, password, address, next, secure,
                                       request = std::move(shape), done = std::move(done),
                                       work = std::move(work)]() mutable {
    const bool right = PasswordMatches(stored, password);
    boost::asio::post(io_, [this, right, address, next, secure, request = std::move(request), done = std::move(done)] {
      limiter_.Finished(address, right);
      if (!right) {
        return done(Answer(request, http::status::unauthorized, kHtml, LoginPage(next, "Wrong password.")));
      }
      HttpResponse response = Redirect(request, next);
      response.set(http::field::set_cookie, SessionCookieText(sessions_.Start(), secure));
      done(std::move(response));
    });
  });
}

HttpResponse HttpGateway::Busy(const HttpRequest& request) {
  return Message(request, http::status::service_unavailable, "Busy", "Too many pages are open: close one and try again.");
}

HttpGateway::Upgrade HttpGateway::CheckUpgrade(const HttpRequest& request) {
  const std::string_view path = SplitTarget(request.target()).first;
  SocketTarget target;
  if (path == "/ws/nodes") {
    target.kind = SocketTarget::kNodeList;
  } else if (const auto node = NodeInPath(path, "/ws/node/")) {
    target.kind = SocketTarget::kNode;
    target.node = *node;
  } else {
    return {std::nullopt, Message(request, http::status::not_found, "Not found", "There is no such page.")};
  }
  const auto origin = request.find(http::field::origin);
  if (origin == request.end() || !OriginMatchesHost(origin->value(), request[http::field::host], settings_.tls)) {
    return {std::nullopt, Message(request, http::status::forbidden, "Refused", "That page is not of this site.")};
  }
  const auto token = SessionOf(request);
  if (!token) return {std::nullopt, Message(request, http::status::forbidden, "Refused", "Log in first.")};
  target.session = *token;
  return {target, {}};
}

}  // namespace gabblebox::web
