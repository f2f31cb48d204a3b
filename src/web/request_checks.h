#pragma once
// What the gateway checks in a browser's request before trusting it: that a
// form or WebSocket comes from its own page (Origin against Host), that a
// page to go back to after log-in is one of its own, the session cookie, and
// the log-in form's fields.

#include <optional>
#include <string>
#include <string_view>

namespace gabblebox::web {

// Whether `origin` ("https://bbs.example.org:8443", as a browser sends it) is
// the site the browser asked for in `host` (the Host header). The host and
// port must be the same (a scheme's default port may be left out on either
// side, names compare without regard to case); the scheme must be https
// under TLS and http or https otherwise (a reverse proxy in front may have
// ended TLS). "null", a path, user information or an empty host never match.
bool OriginMatchesHost(std::string_view origin, std::string_view host, bool tls);

// The scheme and authority at the start of a Referer URL
// ("https://h:1/x?y" -> "https://h:1"), for a form POST whose browser sent
// no Origin; empty when it has none.
std::string OriginOfReferer(std::string_view referer);

// Whether `path` may be gone to after log-in: a path on this site only
// ("/node/3"), never another site ("//evil", "/\evil", "https://evil"), and
// nothing that could break out of a header or a page (controls, spaces,
// quotes, angle brackets), at most 200 bytes.
bool IsLocalPath(std::string_view path);

// The value of the session cookie `name` in a Cookie header, when it is
// there and 64 lowercase hex digits.
std::optional<std::string> SessionCookie(std::string_view cookie_header, std::string_view name);

// The value of `field` in an application/x-www-form-urlencoded body (or a
// query string), decoded ("+" a space, %XX a byte); nothing when absent.
std::optional<std::string> FormField(std::string_view body, std::string_view field);

// The node number in "/node/3" or "/ws/node/3" after `prefix`: 1 to 65535,
// digits only, no leading zero.
std::optional<int> NodeInPath(std::string_view path, std::string_view prefix);

// Text safe inside HTML and its attribute values.
std::string HtmlEscape(std::string_view text);

// "%2F"-style encoding of a path for a query string.
std::string QueryEscape(std::string_view text);

}  // namespace gabblebox::web
