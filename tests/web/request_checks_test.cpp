/*
 * Feeds tables of cases to the functions that judge what a request carries, then to the gateway's
 * command-line parser. They take plain values and answer by what they return, so no server or
 * socket is needed and no case depends on another. Where a peer comes with a forwarded header, the
 * header counts only if the peer is a loopback address. The loops print the input of a failed
 * case, as the rows have no names.
 */
#include "web/request_checks.h"

#include <gtest/gtest.h>

#include "web/http_gateway.h"
#include "web/web_options.h"

namespace gabblebox::web {
namespace {

// A port left out stands for the default of the origin's scheme, on both sides: an https origin
// against a host with port 80 compares 443 with 80 and fails, while an http origin with port 80
// matches a host with none. Case does not matter in names. `tls` tells whether this server itself
// speaks TLS; it rules out http origins, but https is accepted without it. An origin with anything
// besides scheme, host and port is refused, even for a single slash at the end.
TEST(RequestChecks, AnOriginMatchesOnlyTheHostTheBrowserAskedFor) {
  const struct {
    const char* origin;
    const char* host;
    bool tls;
    bool matches;
  } cases[] = {
      {"http://127.0.0.1:8023", "127.0.0.1:8023", false, true},
      {"http://LOCALHOST:8023", "localhost:8023", false, true},
      {"https://bbs.example.org", "bbs.example.org", false, true},  // TLS ended by a proxy
      {"https://bbs.example.org", "bbs.example.org:443", true, true},
      {"http://bbs.example.org:80", "bbs.example.org", false, true},
      {"http://[::1]:8023", "[::1]:8023", false, true},
      {"http://bbs.example.org", "bbs.example.org", true, false},  // plain page on a TLS server
      {"http://127.0.0.1:8024", "127.0.0.1:8023", false, false},
      {"http://127.0.0.1", "127.0.0.1:8023", false, false},
      {"https://bbs.example.org", "bbs.example.org:80", false, false},
      {"http://evil.example", "127.0.0.1:8023", false, false},
      {"http://127.0.0.1:8023.evil.example", "127.0.0.1:8023", false, false},
      {"http://user@127.0.0.1:8023", "127.0.0.1:8023", false, false},
      {"http://127.0.0.1:8023/", "127.0.0.1:8023", false, false},
      {"null", "127.0.0.1:8023", false, false},
      {"", "", false, false},
      {"http://", "", false, false},
      {"ws://127.0.0.1:8023", "127.0.0.1:8023", false, false},
      {"http://127.0.0.1:x", "127.0.0.1:x", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OriginMatchesHost(c.origin, c.host, c.tls), c.matches)
        << c.origin << " for " << c.host << (c.tls ? " (TLS)" : "");
  }
  // The referer is cut where its path begins. One without scheme and host gives an empty origin,
  // which matches no host, not even an empty one.
  EXPECT_EQ(OriginOfReferer("https://h.example:8443/node/3?x=1"), "https://h.example:8443");
  EXPECT_EQ(OriginOfReferer("http://h.example"), "http://h.example");
  EXPECT_EQ(OriginOfReferer("/node/3"), "");
}

// The path must begin with a single slash, because browsers read two as the start of another host
// and take a backslash for a slash. A line break would end the response header and begin a new
// one. Spaces, quotes, angle brackets and bytes beyond ASCII are refused as well. The limit is 200
// characters with the leading slash: 1 + 199 passes, 1 + 200 does not.
TEST(RequestChecks, AfterLogInOnlyAPathOnThisSiteIsGoneTo) {
  const struct {
    std::string path;
    bool local;
  } cases[] = {
      {"/", true},
      {"/node/3", true},
      {"/node/3?x=1#top", true},
      {"", false},
      {"node/3", false},
      {"//evil.example/", false},
      {"/\\evil.example/", false},
      {"/node\\3", false},
      {"https://evil.example/", false},
      {"/a\r\nSet-Cookie: x=1", false},
      {"/\"><script>", false},
      {"/a b", false},
      {"/\xc3\xa9", false},
      {"/" + std::string(199, 'a'), true},
      {"/" + std::string(200, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLocalPath(c.path), c.local) << c.path;
}

// The cookie's name has to match whole, and its value must be 64 lower-case hex digits. A
// malformed cookie of the right name does not end the search: the empty one is passed over for the
// good one after it.
TEST(RequestChecks, TheSessionCookieIsFoundAmongOthersAndMustBeHex) {
  const std::string token(64, 'a');
  const struct {
    std::string header;
    std::optional<std::string> found;
  } cases[] = {
      {"nwsession=" + token, token},
      {"theme=dark; nwsession=" + token + "; other=1", token},
      {"xnwsession=" + token, std::nullopt},
      {"nwsession=" + token.substr(1), std::nullopt},
      {"nwsession=" + std::string(64, 'A'), std::nullopt},
      {"nwsession=; nwsession=" + token, token},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SessionCookie(c.header, "nwsession"), c.found) << c.header;
}

// Fields are split at & and = before decoding, so %26 and %3D come out as plain characters of the
// value. A broken escape stays as it was written. A field that is there without a value gives an
// empty string, one that is absent gives nullopt.
TEST(RequestChecks, FormFieldsAreDecoded) {
  const struct {
    const char* body;
    const char* field;
    std::optional<std::string> value;
  } cases[] = {
      {"password=open+sesame&next=%2Fnode%2F3", "password", "open sesame"},
      {"password=open+sesame&next=%2Fnode%2F3", "next", "/node/3"},
      {"next=/&password=%C3%A9t%C3%A9%26%3D%25", "password", "\xc3\xa9t\xc3\xa9&=%"},
      {"password=", "password", ""},
      {"password", "password", ""},
      {"pass=x", "password", std::nullopt},
      {"password=%zz%4", "password", "%zz%4"},
      {"", "password", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FormField(c.body, c.field), c.value) << c.body;
}

// Nodes run from 1 to 65535, written without sign or leading zero and with nothing after the
// digits. The longest number would not fit a 32-bit int, so it must be refused, not wrapped.
TEST(RequestChecks, NodeNumbersInPaths) {
  const struct {
    const char* path;
    std::optional<int> node;
  } cases[] = {
      {"/node/3", 3}, {"/node/65535", 65535}, {"/node/0", std::nullopt}, {"/node/03", std::nullopt},
      {"/node/", std::nullopt}, {"/node/3/x", std::nullopt}, {"/node/65536", std::nullopt},
      {"/node/-1", std::nullopt}, {"/node/99999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NodeInPath(c.path, "/node/"), c.node) << c.path;
}

TEST(RequestChecks, TextForPagesAndQueriesIsEscaped) {
  // Both kinds of quote are escaped too, so the text can also stand inside an attribute.
  EXPECT_EQ(HtmlEscape("<img src=x onerror=\"alert(1)\">&'"),
            "&lt;img src=x onerror=&quot;alert(1)&quot;&gt;&amp;&#39;");
  // Slashes stay readable, but ?, = and & are escaped, so a path with its own query remains one
  // value.
  EXPECT_EQ(QueryEscape("/node/3?a=b&c"), "/node/3%3Fa%3Db%26c");
}

// An IPv4 address written in IPv6 form counts as the IPv4 one. Other IPv6 addresses count by their
// first four groups, so changing the lower 64 bits gains no new tries. The word "forwarded" keeps
// a browser behind the proxy apart from a direct peer of the same address. A header that holds no
// address falls back to the peer.
TEST(RequestChecks, TriesToLogInAreCountedPerAddressAndPerIpv6Network) {
  const struct {
    const char* peer;
    const char* forwarded_for;
    const char* counted_as;
  } cases[] = {
      {"192.0.2.7", "", "192.0.2.7"},
      {"::ffff:192.0.2.7", "", "192.0.2.7"},
      {"2001:db8:1:2:3:4:5:6", "", "2001:db8:1:2::/64"},
      {"2001:db8:1:2:ffff::1", "", "2001:db8:1:2::/64"},
      // A proxy on this machine speaks for the browser; its own last entry counts.
      {"127.0.0.1", "198.51.100.4", "forwarded 198.51.100.4"},
      {"::1", "203.0.113.9, 198.51.100.4", "forwarded 198.51.100.4"},
      {"::ffff:127.0.0.1", "2001:db8::5", "forwarded 2001:db8::/64"},
      {"127.0.0.1", "", "127.0.0.1"},
      {"127.0.0.1", "not an address", "127.0.0.1"},
      // From elsewhere the header is whatever the browser wrote.
      {"192.0.2.7", "198.51.100.4", "192.0.2.7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LimiterAddress(c.peer, c.forwarded_for), c.counted_as) << c.peer << " / " << c.forwarded_for;
  }
}

// Behind a TLS proxy the cookie was never Secure, so a browser would send
// the session over plain http to the same host.
TEST(RequestChecks, TheCookieIsSecureUnderTlsAndBehindAProxyHereThatSaysHttps) {
  const struct {
    bool tls;
    const char* peer;
    const char* forwarded_proto;
    bool secure;
  } cases[] = {
      {true, "192.0.2.7", "", true},
      {false, "192.0.2.7", "", false},
      {false, "127.0.0.1", "https", true},
      {false, "::1", "https", true},
      {false, "::ffff:127.0.0.1", "https", true},
      {false, "127.0.0.1", "http", false},
      {false, "127.0.0.1", "", false},
      // From elsewhere the header is whatever the browser wrote.
      {false, "192.0.2.7", "https", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CookieIsSecure(c.tls, c.peer, c.forwarded_proto), c.secure)
        << c.tls << " " << c.peer << " / " << c.forwarded_proto;
  }
}

// An IPv6 address needs brackets, since its own colons would hide where the port begins. A
// certificate without its key is refused, and so is --set-password together with --listen.
TEST(WebOptions, TheCommandLine) {
  const std::string fallback = "/home/sysop/.config/gabblebox/web-password";
  // A row that does not parse is checked only for having an error, and one in another mode than
  // kServe only for its mode; the remaining columns are fillers there.
  const struct {
    std::vector<std::string> words;
    bool parses;
    WebMode mode;
    std::string address;
    unsigned short port;
    std::string password_file;
  } cases[] = {
      {{}, true, WebMode::kServe, "127.0.0.1", 8023, fallback},
      {{"--listen", "0.0.0.0:80", "--password-file", "/etc/pw"}, true, WebMode::kServe, "0.0.0.0", 80, "/etc/pw"},
      {{"--listen", "[::1]:9000"}, true, WebMode::kServe, "::1", 9000, fallback},
      {{"--set-password"}, true, WebMode::kSetPassword, "127.0.0.1", 8023, fallback},
      {{"--tls-cert", "c.pem", "--tls-key", "k.pem"}, true, WebMode::kServe, "127.0.0.1", 8023, fallback},
      {{"--version"}, true, WebMode::kVersion, "127.0.0.1", 8023, ""},
      {{"--tls-cert", "c.pem"}, false, WebMode::kServe, "", 0, ""},
      {{"--listen", "8023"}, false, WebMode::kServe, "", 0, ""},
      {{"--listen", "::1:8023"}, false, WebMode::kServe, "", 0, ""},
      {{"--listen", "127.0.0.1:70000"}, false, WebMode::kServe, "", 0, ""},
      {{"--listen"}, false, WebMode::kServe, "", 0, ""},
      {{"--set-password", "--listen", "127.0.0.1:1"}, false, WebMode::kServe, "", 0, ""},
      {{"--frobnicate"}, false, WebMode::kServe, "", 0, ""},
  };
  for (const auto& c : cases) {
    const ParsedWebOptions parsed = ParseWebOptions(c.words, fallback);
    std::string line;
    for (const auto& w : c.words) line += w + " ";
    // An assertion, because the lines below dereference the options.
    ASSERT_EQ(parsed.options.has_value(), c.parses) << line << parsed.error;
    if (!c.parses) {
      EXPECT_FALSE(parsed.error.empty());
      continue;
    }
    EXPECT_EQ(parsed.options->mode, c.mode) << line;
    if (c.mode != WebMode::kServe) continue;
    EXPECT_EQ(parsed.options->listen_address, c.address) << line;
    EXPECT_EQ(parsed.options->listen_port, c.port) << line;
    EXPECT_EQ(parsed.options->password_file, c.password_file) << line;
  }
  // Builds a lookup that stands in for the process environment. The inner lambda copies the map,
  // as the parameter is gone by the time the lookup is called.
  const auto environment = [](std::map<std::string, std::string> values) {
    return [values](const std::string& name) -> std::optional<std::string> {
      const auto it = values.find(name);
      return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
  };
  EXPECT_EQ(DefaultPasswordFile(environment({{"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}})), "/x/gabblebox/web-password");
  // An empty XDG_CONFIG_HOME counts as unset, so HOME decides; with neither, the path is empty.
  EXPECT_EQ(DefaultPasswordFile(environment({{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}})),
            "/h/.config/gabblebox/web-password");
  EXPECT_EQ(DefaultPasswordFile(environment({})), "");
}

// Loopback means the whole 127 block, not just its first address. The wildcard addresses listen on
// every interface, so they are warned of like an outside one. TLS silences the warning.
TEST(WebOptions, PlainHttpOnAnAddressOthersReachIsWarnedOf) {
  const struct {
    const char* address;
    bool tls;
    bool warned;
  } cases[] = {
      {"127.0.0.1", false, false}, {"127.0.0.2", false, false}, {"::1", false, false},
      {"0.0.0.0", false, true},    {"::", false, true},         {"192.0.2.7", false, true},
      {"0.0.0.0", true, false},
  };
  for (const auto& c : cases) {
    const std::string warning = ListenWarning(c.address, c.tls);
    EXPECT_EQ(!warning.empty(), c.warned) << c.address << (c.tls ? " (TLS)" : "");
    if (c.warned) {
      EXPECT_NE(warning.find("unencrypted"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace gabblebox::web
