/*
 * Checks and converts the text of a request without keeping any state; bad input shows in the
 * return value. Origin and Host both go through NormalAuthority and are then compared as plain
 * strings, and OriginOfReferer cuts a Referer down to the form OriginMatchesHost takes. FormField
 * splits a body before FormDecode decodes the parts, and FormDecode also undoes what QueryEscape
 * writes.
 */
#include "web/request_checks.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace gabblebox::web {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// host[:port] with the scheme's default port taken off, lowercase; empty
// when it is not an authority a browser would send.
std::string NormalAuthority(std::string_view authority, std::string_view default_port) {
  // Empty stands for "refused" throughout, so a caller must test for it before comparing two
  // results.
  if (authority.empty()) return {};
  for (const char c : authority) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 0x7f || c == '/' || c == '@' || c == '\\' || c == '?' || c == '#') return {};
  }
  std::string text = Lower(authority);
  // The port is after the last colon unless that colon is inside [IPv6].
  const std::size_t colon = text.rfind(':');
  const std::size_t bracket = text.rfind(']');
  // In "[::1]" the last colon (2) lies before the bracket (4), so there is no port; in
  // "[::1]:8443" the colon at 5 lies after it and the port is 8443.
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    const std::string_view port = std::string_view(text).substr(colon + 1);
    if (port.empty() || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return {};
    }
    // With default port 443, "bbs.example.org:443" becomes "bbs.example.org" while ":8443" stays.
    // `port` points into `text`, so it must not be read after this.
    if (port == default_port) text.resize(colon);
    if (colon == 0) return {};
  }
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string FormDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      // A malformed escape is kept as it stands: "100%" comes out unchanged, while "%2F" gives 2 *
      // 16 + 15 = 47, a slash.
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

bool OriginMatchesHost(std::string_view origin, std::string_view host, bool tls) {
  std::string_view scheme;
  if (origin.starts_with("https://")) {
    scheme = "https";
  } else if (origin.starts_with("http://") && !tls) {
    scheme = "http";
  } else {
    return false;
  }
  const std::string_view default_port = scheme == "https" ? "443" : "80";
  const std::string theirs = NormalAuthority(origin.substr(scheme.size() + 3), default_port);
  const std::string ours = NormalAuthority(host, default_port);
  // Without the empty test, two refused authorities would be equal and pass.
  return !theirs.empty() && theirs == ours;
}

std::string OriginOfReferer(std::string_view referer) {
  const std::size_t scheme_end = referer.find("://");
  if (scheme_end == std::string_view::npos) return {};
  const std::size_t end = referer.find_first_of("/?#", scheme_end + 3);
  return std::string(referer.substr(0, end));
}

bool IsLocalPath(std::string_view path) {
  if (path.empty() || path.size() > 200 || path[0] != '/') return false;
  // Browsers read "//host" as another site and take a backslash for a slash, so the second
  // character decides whether the path stays here.
  if (path.size() > 1 && (path[1] == '/' || path[1] == '\\')) return false;
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 0x7f || c == '\\' || c == '"' || c == '\'' || c == '<' || c == '>') return false;
  }
  return true;
}

std::optional<std::string> SessionCookie(std::string_view cookie_header, std::string_view name) {
  std::size_t at = 0;
  while (at < cookie_header.size()) {
    std::size_t end = cookie_header.find(';', at);
    if (end == std::string_view::npos) end = cookie_header.size();
    std::string_view pair = cookie_header.substr(at, end - at);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    while (!pair.empty() && pair.back() == ' ') pair.remove_suffix(1);
    // The "=" must follow the name directly, or "sid" would also match a cookie called "sid2".
    if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=') {
      const std::string_view value = pair.substr(name.size() + 1);
      const bool hex = value.size() == 64 && std::all_of(value.begin(), value.end(), [](char c) {
                         return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                       });
      // A pair with the right name but a malformed value does not end the search; a later one of
      // that name may still match.
      if (hex) return std::string(value);
    }
    at = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> FormField(std::string_view body, std::string_view field) {
  std::size_t at = 0;
  // "<=" lets an empty last pair be looked at, as in an empty body; `at` then becomes size + 1 and
  // the loop ends.
  while (at <= body.size()) {
    std::size_t end = body.find('&', at);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view pair = body.substr(at, end - at);
    const std::size_t equals = pair.find('=');
    const std::string_view key = pair.substr(0, equals);
    // Splitting comes before decoding, so "next=a%26b&x=1" gives "a&b" for `next`. The first
    // matching key wins, and a key without "=" gives an empty string rather than nothing.
    if (FormDecode(key) == field) {
      return equals == std::string_view::npos ? std::string() : FormDecode(pair.substr(equals + 1));
    }
    at = end + 1;
  }
  return std::nullopt;
}

std::optional<int> NodeInPath(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = path.substr(prefix.size());
  // Five digits are enough for 65535 and always fit an int; the range check below refuses 65536 to
  // 99999.
  if (digits.empty() || digits.size() > 5 || digits[0] == '0') return std::nullopt;
  int node = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), node);
  // `end` must reach the last byte, so "3/" and "3x" are refused; from_chars would take "-3",
  // which the lower bound refuses.
  if (error != std::errc() || end != digits.data() + digits.size() || node < 1 || node > 65535) return std::nullopt;
  return node;
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string QueryEscape(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Without the cast, a byte above 0x7F could be negative where char is signed and index outside
    // kDigits. Byte 0xC3 gives digits 12 and 3, so "%C3".
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kDigits[u >> 4]);
      out.push_back(kDigits[u & 15]);
    }
  }
  return out;
}

}  // namespace gabblebox::web
