// natterport-web as a sysop runs it: a password set from standard input, the
// program listening on a loopback port, and a client that speaks HTTP and
// WebSocket to it as a browser does (cookies, Origin, Host).

#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

// Forks the real program and checks what it prints, its exit status and what it answers over
// sockets. RunToEnd serves runs that finish by themselves. Gateway keeps a server alive and learns
// its port from standard error, so a test must see a non-zero Port() before it sends anything.
// LogIn and CookieOf then turn the password into the session cookie that the page requests and
// Socket carry. The fixture writes a fresh password file before each test, and the destructors
// stop the server before its directory goes.
constexpr char kPassword[] = "sysop's own p4ss";

struct Ran {
  // Stays -1 when the pipes could not be made, and is -1 as well when a signal ended the program,
  // so neither passes for an exit status.
  int status = -1;
  std::string err;
};

// Runs natterport-web with `args` and `input` on standard input to its end.
Ran RunToEnd(const std::vector<std::string>& args, const std::string& input) {
  int in[2], err[2];
  if (::pipe(in) != 0 || ::pipe(err) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(err[1], 2);
    ::close(in[1]);
    ::close(err[0]);
    // execv takes pointers to non-const characters but does not write through them, so the casts
    // only satisfy its signature. The list must end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(GABBLEBOX_NATTERPORT_WEB)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(err[1]);
  // The inputs here are one short line at most, which a pipe holds without a reader, so this does
  // not wait for the child. Closing the pipe afterwards gives the child its end of input.
  [[maybe_unused]] const ssize_t written = ::write(in[1], input.data(), input.size());
  ::close(in[1]);
  Ran run;
  char buf[4096];
  // Standard error is drained before the wait: a child with more to say than the pipe holds would
  // block on its write and never exit. The read ends because the parent has closed its own copy of
  // the write end.
  ssize_t n;
  while ((n = ::read(err[0], buf, sizeof buf)) > 0) run.err.append(buf, static_cast<std::size_t>(n));
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A failed execv shows up here as 127, from the child's _exit.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A directory of the test's own, removed at the end.
struct TempDirectory {
  std::string path;
  TempDirectory() {
    // mkdtemp overwrites the six X's in place, so the name has to be a writable string. If it
    // fails, path stays empty and SetUp stops the test.
    std::string name = "/tmp/natterport-web-e2e-XXXXXX";
    if (::mkdtemp(name.data()) != nullptr) path = name;
  }
  ~TempDirectory() {
    // The overload with an error code does not throw for a failed removal, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// natterport-web running on a port of the system's choice.
class Gateway {
 public:
  // Starts the program and returns once it has named its port, or with Port() still 0 if its
  // output ended first. Tests assert on the port and print Said() to show the reason.
  explicit Gateway(const std::string& password_file, std::vector<std::string> more = {}) {
    int err[2];
    if (::pipe(err) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(err[1], 2);
      ::close(err[0]);
      // The server gets an empty standard input instead of sharing the one of the test run.
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, 0);
      std::vector<std::string> args{GABBLEBOX_NATTERPORT_WEB, "--listen", "127.0.0.1:0", "--password-file",
                                    password_file};
      // Extra options follow the defaults, so a test can pass a second --listen and count on it to
      // replace the loopback address.
      args.insert(args.end(), more.begin(), more.end());
      // The pointers refer to the strings inside args, so args must be complete first: a later
      // insertion could move the strings and leave the pointers dangling.
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(err[1]);
    err_ = err[0];
    // The first line says where it listens.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const std::regex listening("listening on https?://[0-9.]+:([0-9]+)/");
    while (std::chrono::steady_clock::now() < deadline) {
      char buf[256];
      const ssize_t n = ::read(err_, buf, sizeof buf);
      // End of output means the program has exited, or failed to start at all, and the port stays
      // 0.
      if (n <= 0) break;
      // Text is added to what came before, so a line split between two reads still matches, and
      // anything read along with the listening line is kept for Said().
      said_.append(buf, static_cast<std::size_t>(n));
      std::smatch m;
      if (std::regex_search(said_, m, listening)) {
        port_ = static_cast<unsigned short>(std::stoi(m[1]));
        break;
      }
    }
  }
  ~Gateway() {
    // After ExitStatus has reaped the child its number may belong to another process, so it must
    // not be signalled again. The test for a positive number also matters: kill with -1 would
    // address every process it may signal.
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (err_ >= 0) ::close(err_);
  }
  unsigned short Port() const { return port_; }
  // Reads what it says next on standard error (waiting up to five seconds).
  void ReadMore() {
    // Polling first keeps a silent server from blocking the test. One call may bring only part of
    // a line, so callers repeat it until the text they want is in Said().
    pollfd ready{err_, POLLIN, 0};
    if (::poll(&ready, 1, 5000) <= 0) return;
    char buf[256];
    const ssize_t n = ::read(err_, buf, sizeof buf);
    if (n > 0) said_.append(buf, static_cast<std::size_t>(n));
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  // The origin of a plain http page, whatever the server speaks. The TLS tests build their https
  // origin themselves and use this one as the wrong scheme.
  std::string Origin() const { return "http://" + Host(); }
  const std::string& Said() const { return said_; }
  void Signal(int signal) { ::kill(pid_, signal); }
  // The exit status, waiting up to `seconds`; -1 when it has not ended.
  int ExitStatus(int seconds) {
    // Twenty looks a second, 50 ms apart: ExitStatus(20) makes up to 400 of them.
    for (int i = 0; i < seconds * 20; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // waitpid has now reaped the child, and the destructor has to know that.
        exited_ = true;
        // Death by a signal is kept apart from a normal exit: SIGSEGV, 11 on Linux, gives 139, so
        // a crash on shutdown cannot look like the 0 the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int err_ = -1;
  unsigned short port_ = 0;
  bool exited_ = false;
  std::string said_;
};

// A socket that gives up after ten seconds of silence, so that a fault fails
// the test instead of hanging it.
void Connect(tcp::socket& socket, unsigned short port) {
  socket.connect({net::ip::make_address("127.0.0.1"), port});
  const timeval ten{10, 0};
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &ten, sizeof ten);
}

using Headers = std::map<std::string, std::string>;
using Response = http::response<http::string_body>;

// Writes one request (a form body when there is one) on a connected stream and reads the answer.
template <class Stream>
Response Exchange(Stream& stream, const Gateway& gateway, http::verb verb, const std::string& target,
                  const Headers& headers, const std::string& body) {
  http::request<http::string_body> request{verb, target, 11};
  request.set(http::field::host, gateway.Host());
  // set replaces a field of the same name, so a caller's headers win over the Host given above.
  for (const auto& [name, value] : headers) request.set(name, value);
  if (!body.empty()) {
    request.set(http::field::content_type, "application/x-www-form-urlencoded");
    request.body() = body;
  }
  // Fills in Content-Length from the body, without which the server could not tell where a form
  // ends. It has to come after the body is set.
  request.prepare_payload();
  http::write(stream, request);
  // The buffer may take in bytes beyond the response and is dropped with them, which is fine
  // because each caller makes a single exchange on its connection.
  beast::flat_buffer buffer;
  Response response;
  http::read(stream, buffer, response);
  return response;
}

// Opens a new connection for each request, so the headers passed in are the sole link between one
// request and the next. Network errors are thrown and fail the test.
Response Request(const Gateway& gateway, http::verb verb, const std::string& target, const Headers& headers = {},
                 const std::string& body = {}) {
  net::io_context io;
  tcp::socket socket(io);
  Connect(socket, gateway.Port());
  return Exchange(socket, gateway, verb, target, headers, body);
}

// A missing field reads as an empty string, which is how tests check that no cookie was set.
std::string Header(const Response& response, http::field field) { return std::string(response[field]); }

// Percent-encodes everything but letters and digits: "sysop's own p4ss" becomes
// "sysop%27s%20own%20p4ss". Encoding & and = keeps a value from running into the next form field.
std::string FormEncode(const std::string& text) {
  std::string out;
  // Unsigned, because isalnum is undefined for negative values and a negative char would print as
  // more than two hex digits.
  for (const unsigned char c : text) {
    if (std::isalnum(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Sends this site's own Origin, since the server answers a post without Origin or Referer with 403
// before the password counts.
Response LogIn(const Gateway& gateway, const std::string& password, const std::string& next = "/") {
  return Request(gateway, http::verb::post, "/login", {{"Origin", gateway.Origin()}},
                 "password=" + FormEncode(password) + "&next=" + FormEncode(next));
}

// "nwsession=<token>" from a log-in's Set-Cookie.
std::string CookieOf(const Response& response) {
  const std::string set = Header(response, http::field::set_cookie);
  // Drops attributes such as Path and HttpOnly, which a browser does not send back. Without a
  // Set-Cookie header the result is empty.
  return set.substr(0, set.find(';'));
}

// A WebSocket as a browser opens it, or the status of the refusal.
struct Socket {
  // Declared before ws, which is built on it and must be destroyed first.
  net::io_context io;
  websocket::stream<tcp::socket> ws{io};
  bool open = false;

  Socket(const Gateway& gateway, const std::string& target, const std::string& cookie, const std::string& origin) {
    Connect(ws.next_layer(), gateway.Port());
    // Runs while the handshake below builds its request, so the captured references are still
    // valid. Empty values leave the header out altogether, which is a different case from sending
    // it blank.
    ws.set_option(websocket::stream_base::decorator([&](websocket::request_type& request) {
      if (!cookie.empty()) request.set(http::field::cookie, cookie);
      if (!origin.empty()) request.set(http::field::origin, origin);
    }));
    beast::error_code error;
    // The error code form is used because a refusal is an expected outcome here, reported through
    // open, and should not throw.
    ws.handshake(gateway.Host(), target, error);
    open = !error;
  }

  // The next text message, or nothing when the socket closed (then
  // CloseCode() says how).
  std::optional<std::string> Read() {
    beast::flat_buffer buffer;
    beast::error_code error;
    ws.read(buffer, error);
    if (error) return std::nullopt;
    return beast::buffers_to_string(buffer.data());
  }
  int CloseCode() const { return ws.reason().code; }
};

// The answer to a WebSocket upgrade request, as its status.
int UpgradeStatus(const Gateway& gateway, const std::string& target, const std::string& cookie,
                  const std::string& origin) {
  Headers headers{{"Upgrade", "websocket"},
                  {"Connection", "Upgrade"},
                  {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="},
                  {"Sec-WebSocket-Version", "13"}};
  if (!cookie.empty()) headers["Cookie"] = cookie;
  if (!origin.empty()) headers["Origin"] = origin;
  return Request(gateway, http::verb::get, target, headers).result_int();
}

class NatterportWeb : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path.empty());
    // The two directories in this path do not exist yet, so the program has to create them for
    // SetUp to succeed.
    password_file_ = dir_.path + "/config/gabblebox/web-password";
    const Ran set = RunToEnd({"--set-password", "--password-file", password_file_}, std::string(kPassword) + "\n");
    ASSERT_EQ(set.status, 0) << set.err;
  }

  // Outlives the Gateway objects in the test bodies, so the files stay in place while a server
  // runs.
  TempDirectory dir_;
  std::string password_file_;
};

TEST_F(NatterportWeb, RefusesToStartWithoutAPasswordFileAndSaysHowToSetOne) {
  // SetUp has made a valid password file, so this run is pointed at a name that does not exist.
  const Ran run = RunToEnd({"--listen", "127.0.0.1:0", "--password-file", dir_.path + "/none"}, "");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("--set-password"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("listening"), std::string::npos) << run.err;
}

TEST_F(NatterportWeb, SetPasswordStoresAPrivateHashNotThePassword) {
  // Masked with all and compared for equality: exactly 0600 passes, and one more bit, such as
  // group read, fails.
  EXPECT_EQ(std::filesystem::status(password_file_).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::string stored;
  std::ifstream(password_file_) >> stored;
  EXPECT_TRUE(stored.starts_with("$argon2id$")) << stored;
  EXPECT_EQ(RunToEnd({"--set-password", "--password-file", password_file_}, "\n").status, 1) << "empty password";
}

TEST_F(NatterportWeb, WarnsOfAPasswordFileOthersMayReadAndOfPlainHttpOnTheNetwork) {
  {
    // A file as --set-password leaves it brings no warning, which ties the warning below to the
    // changed permissions.
    Gateway gateway(password_file_);
    EXPECT_EQ(gateway.Said().find("other users"), std::string::npos) << gateway.Said();
  }
  // Adds to the existing bits, turning 0600 into 0644.
  std::filesystem::permissions(password_file_, std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  Gateway gateway(password_file_, {"--listen", "0.0.0.0:0"});
  for (int i = 0; i < 100 && gateway.Said().find("unencrypted") == std::string::npos; ++i) gateway.ReadMore();
  EXPECT_NE(gateway.Said().find("may be read by other users"), std::string::npos) << gateway.Said();
  EXPECT_NE(gateway.Said().find("unencrypted"), std::string::npos) << gateway.Said();
}

// A sysop whose node list stayed empty had nothing to tell him that the
// gateway looked in another run directory than the doors use.
TEST_F(NatterportWeb, SaysWhichRunDirectoryItLooksForTheDoorsIn) {
  const std::string run_dir = dir_.path + "/doors-run";
  const char* before = std::getenv("NATTERPORT_RUN_DIR");
  // Copied, because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("NATTERPORT_RUN_DIR", run_dir.c_str(), 1);
  // The child takes its environment at the fork inside this constructor, so the variable can be
  // put back right afterwards, before an assertion can leave the test early.
  Gateway gateway(password_file_);
  if (saved) {
    ::setenv("NATTERPORT_RUN_DIR", saved->c_str(), 1);
  } else {
    ::unsetenv("NATTERPORT_RUN_DIR");
  }
  ASSERT_NE(gateway.Port(), 0) << gateway.Said();
  const std::string line = "looked for in " + run_dir + "\n";  // the whole line: it may come in two reads
  for (int i = 0; i < 10 && gateway.Said().find(line) == std::string::npos; ++i) gateway.ReadMore();
  EXPECT_NE(gateway.Said().find(line), std::string::npos) << gateway.Said();
}

TEST_F(NatterportWeb, PagesNeedALogInAndAWrongPasswordIsRefused) {
  Gateway gateway(password_file_);
  ASSERT_NE(gateway.Port(), 0) << gateway.Said();

  const struct {
    const char* target;
    const char* login;
  } pages[] = {{"/", "/login?next=/"}, {"/node/3", "/login?next=/node/3"}};
  for (const auto& page : pages) {
    const Response response = Request(gateway, http::verb::get, page.target);
    EXPECT_EQ(response.result_int(), 303) << page.target;
    EXPECT_EQ(Header(response, http::field::location), page.login);
  }

  // A link followed from another site (the page alert in webmail) brings no
  // SameSite=Strict cookie: the browser is sent to ask again from this site.
  const Response linked = Request(gateway, http::verb::get, "/node/3",
                                  {{"Sec-Fetch-Site", "cross-site"}, {"Sec-Fetch-Mode", "navigate"}});
  // A redirect would not do here: the browser would still count the request as coming from the
  // other site and withhold the Strict cookie. A page that refreshes itself starts a new
  // navigation from this site.
  EXPECT_EQ(linked.result_int(), 200);
  EXPECT_NE(linked.body().find("<meta http-equiv=\"refresh\" content=\"0; url=/node/3\">"), std::string::npos)
      << linked.body();
  EXPECT_EQ(Request(gateway, http::verb::get, "/node/3",
                    {{"Sec-Fetch-Site", "same-origin"}, {"Sec-Fetch-Mode", "navigate"}})
                .result_int(),
            303)
      << "asked again from this site, with no session: the log-in";

  const Response form = Request(gateway, http::verb::get, "/login?next=/node/3");
  EXPECT_EQ(form.result_int(), 200);
  EXPECT_NE(form.body().find("id=\"login-form\""), std::string::npos);
  EXPECT_NE(form.body().find("name=\"next\" value=\"/node/3\""), std::string::npos);
  EXPECT_NE(Header(form, http::field::content_type).find("text/html"), std::string::npos);
  // This target starts with a slash like a local path, but a browser reads two slashes as the
  // start of another host's name. The form falls back to "/".
  const Response elsewhere = Request(gateway, http::verb::get, "/login?next=//evil.example/");
  EXPECT_NE(elsewhere.body().find("name=\"next\" value=\"/\""), std::string::npos) << "only local paths";

  const Response wrong = LogIn(gateway, "guess", "/node/3");
  EXPECT_EQ(wrong.result_int(), 401);
  EXPECT_NE(wrong.body().find("Wrong password."), std::string::npos);
  EXPECT_EQ(Header(wrong, http::field::set_cookie), "");

  const Response right = LogIn(gateway, kPassword, "/node/3");
  EXPECT_EQ(right.result_int(), 303);
  EXPECT_EQ(Header(right, http::field::location), "/node/3");
  // regex_match has to cover the whole header, so a changed attribute or an added "; Secure" on
  // plain http fails too.
  EXPECT_TRUE(std::regex_match(Header(right, http::field::set_cookie),
                               std::regex("nwsession=[0-9a-f]{64}; Path=/; HttpOnly; SameSite=Strict")))
      << Header(right, http::field::set_cookie);

  const std::string cookie = CookieOf(right);
  const Response list = Request(gateway, http::verb::get, "/", {{"Cookie", cookie}});
  EXPECT_EQ(list.result_int(), 200);
  EXPECT_NE(list.body().find("data-page=\"nodes\""), std::string::npos);
  const Response node = Request(gateway, http::verb::get, "/node/3", {{"Cookie", cookie}});
  EXPECT_NE(node.body().find("data-page=\"node\" data-node=\"3\""), std::string::npos);
  EXPECT_NE(node.body().find("<script src=\"/page.js\">"), std::string::npos);
  // A script tag without attributes would hold its code in the page; the one above has a src.
  EXPECT_EQ(node.body().find("<script>"), std::string::npos) << "no inline script";
  EXPECT_EQ(node.body().find("style="), std::string::npos) << "no inline style";
  // A token of the right form that was never issued is treated like no session.
  EXPECT_EQ(Request(gateway, http::verb::get, "/", {{"Cookie", "nwsession=" + std::string(64, 'a')}}).result_int(), 303);
}

TEST_F(NatterportWeb, EveryAnswerCarriesTheSecurityHeaders) {
  Gateway gateway(password_file_);
  ASSERT_NE(gateway.Port(), 0) << gateway.Said();
  const std::string cookie = CookieOf(LogIn(gateway, kPassword));
  // Covers pages, scripts, styles and an unknown path. The cookie is sent so that "/" and
  // "/node/1" answer with the page itself and not with the redirect to the log-in.
  for (const char* target : {"/login", "/", "/node/1", "/page.js", "/page.css", "/assets/page.js", "/nothing"}) {
    const Response response = Request(gateway, http::verb::get, target, {{"Cookie", cookie}});
    const std::string policy = std::string(response["Content-Security-Policy"]);
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << target;
    EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << target;
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << target;
    EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos) << target;
    EXPECT_EQ(std::string(response["X-Content-Type-Options"]), "nosniff") << target;
    EXPECT_EQ(std::string(response["Referrer-Policy"]), "same-origin") << target;
  }
  // Sent without a cookie, so this is the redirect to the log-in: were it cached, a browser could
  // see it again after logging in.
  EXPECT_EQ(Header(Request(gateway, http::verb::get, "/"), http::field::cache_control), "no-store");
  const Response script = Request(gateway, http::verb::get, "/page.js");
  EXPECT_EQ(script.result_int(), 200) << "the page's files need no session";
  EXPECT_NE(Header(script, http::field::content_type).find("javascript"), std::string::npos);
  EXPECT_EQ(Request(gateway, http::verb::get, "/nothing").result_int(), 404);
}

TEST_F(NatterportWeb, AFormFromAnotherSiteIsRefused) {
  Gateway gateway(password_file_);
  ASSERT_NE(gateway.Port(), 0) << gateway.Said();
  // The right password goes with every case, so the outcome depends on the headers alone.
  const std::string body = "password=" + FormEncode(kPassword);
  // "null" is what browsers send for an origin they will not name. The foreign Referer carries the
  // gateway's host in its path, so a check that merely searched for the host would let it through.
  // The last case shows that a matching Referer is enough when Origin is absent.
  const struct {
    Headers headers;
    int status;
  } cases[] = {
      {{}, 403},
      {{{"Origin", "http://evil.example"}}, 403},
      {{{"Origin", "null"}}, 403},
      {{{"Referer", "http://evil.example/" + gateway.Host()}}, 403},
      {{{"Referer", gateway.Origin() + "/login?next=/"}}, 303},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Request(gateway, http::verb::post, "/login", c.headers, body).result_int(), c.status)
        << (c.headers.empty() ? "no Origin" : c.headers.begin()->second);
  }
  const std::string cookie = CookieOf(LogIn(gateway, kPassword));
  // The cookie is valid but no Origin comes with it. The next request proves that the session was
  // left alone.
  EXPECT_EQ(Request(gateway, http::verb::post, "/logout", {{"Cookie", cookie}}).result_int(), 403);
  EXPECT_EQ(Request(gateway, http::verb::get, "/", {{"Cookie", cookie}}).result_int(), 200) << "still logged in";
}

TEST_F(NatterportWeb, FiveWrongPasswordsShutTheAddressOutForAMinute) {
  Gateway gateway(password_file_);
  ASSERT_NE(gateway.Port(), 0) << gateway.Said();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(LogIn(gateway, "guess " + std::to_string(i)).result_int(), 401);
  // The sixth try has the right password, so a 429 shows that the lock holds whatever password is
  // given.
  const Response refused = LogIn(gateway, kPassword);
  EXPECT_EQ(refused.result_int(), 429);
  EXPECT_NE(refused.body().find("Too many tries: wait a minute."), std::string::npos);
  EXPECT_EQ(Header(refused, http::field::set_cookie), "");
}

// A reverse proxy on the same machine: each browser behind it has its own count.
TEST_F(NatterportWeb, BehindAProxyOneGuesserDoesNotShutTheSysopOut) {
  Gateway gateway(password_file_);
  ASSERT_NE(gateway.Port(), 0) << gateway.Said();
  const auto log_in = [&](const std::string& password, const std::string& from) {
    return Request(gateway, http::verb::post, "/login", {{"Origin", gateway.Origin()}, {"X-Forwarded-For", from}},
                   "password=" + FormEncode(password))
        .result_int();
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(log_in("guess", "198.51.100.4"), 401);
  EXPECT_EQ(log_in(kPassword, "198.51.100.4"), 429);
  // The last address in the list is the one that counts, here still the locked 198.51.100.4. A
  // client could write whatever it likes before it.
  EXPECT_EQ(log_in(kPassword, "192.0.2.7, 198.51.100.4"), 429) << "an address put in front is not believed";
  EXPECT_EQ(log_in(kPassword, "203.0.113.9"), 303);
}

// A proxy with TLS in front: the browser came over https, so the session's
// cookie, and the one logout clears it with, are Secure.
TEST_F(NatterportWeb, BehindATlsProxyTheCookieIsSecure) {
  Gateway gateway(password_file_);
  ASSERT_NE(gateway.Port(), 0) << gateway.Said();
  // The server itself speaks plain http here. The forwarded scheme makes the https Origin match
  // and puts Secure on the cookie.
  const Headers over_https{{"Origin", "https://" + gateway.Host()}, {"X-Forwarded-Proto", "https"}};
  const Response in = Request(gateway, http::verb::post, "/login", over_https, "password=" + FormEncode(kPassword));
  ASSERT_EQ(in.result_int(), 303);
  EXPECT_NE(Header(in, http::field::set_cookie).find("; Secure"), std::string::npos) << Header(in, http::field::set_cookie);
  Headers logout = over_https;
  logout["Cookie"] = CookieOf(in);
  const Response out = Request(gateway, http::verb::post, "/logout", logout, "x=1");
  EXPECT_NE(Header(out, http::field::set_cookie).find("; Secure"), std::string::npos) << Header(out, http::field::set_cookie);
}

TEST_F(NatterportWeb, AWebSocketNeedsTheSessionCookieAndThisSitesOrigin) {
  Gateway gateway(password_file_);
  ASSERT_NE(gateway.Port(), 0) << gateway.Said();
  const std::string cookie = CookieOf(LogIn(gateway, kPassword));
  const std::string token = cookie.substr(cookie.find('=') + 1);
  // Each row differs from the connection that succeeds below in one respect, so its refusal has
  // one cause. The query string row holds a valid token, to show that a token counts in the cookie
  // alone.
  const struct {
    const char* why;
    std::string target, cookie, origin;
    int status;
  } refused[] = {
      {"no cookie", "/ws/nodes", "", gateway.Origin(), 403},
      {"a token in the query string", "/ws/nodes?nwsession=" + token, "", gateway.Origin(), 403},
      {"a cookie never given out", "/ws/nodes", "nwsession=" + std::string(64, 'b'), gateway.Origin(), 403},
      {"another site's page", "/ws/nodes", cookie, "http://evil.example", 403},
      {"no Origin", "/ws/node/1", cookie, "", 403},
      {"the site on another port", "/ws/nodes", cookie, "http://127.0.0.1:1", 403},
      {"no such endpoint", "/ws/elsewhere", cookie, gateway.Origin(), 404},
  };
  for (const auto& c : refused) {
    Socket socket(gateway, c.target, c.cookie, c.origin);
    EXPECT_FALSE(socket.open) << c.why;
    EXPECT_EQ(UpgradeStatus(gateway, c.target, c.cookie, c.origin), c.status) << c.why;
  }
  Socket list(gateway, "/ws/nodes", cookie, gateway.Origin());
  EXPECT_TRUE(list.open);

  // Logging out closes the session's sockets, and no new one opens with it.
  const Response out = Request(gateway, http::verb::post, "/logout", {{"Cookie", cookie}, {"Origin", gateway.Origin()}});
  EXPECT_EQ(out.result_int(), 303);
  EXPECT_EQ(Header(out, http::field::location), "/login");
  EXPECT_NE(Header(out, http::field::set_cookie).find("Max-Age=0"), std::string::npos);
  // The list may already be on its way, so messages are read off until the close arrives; before
  // that CloseCode() has nothing to report.
  while (list.Read()) {
  }
  EXPECT_EQ(list.CloseCode(), static_cast<int>(websocket::close_code::policy_error));
  Socket after(gateway, "/ws/nodes", cookie, gateway.Origin());
  EXPECT_FALSE(after.open);
  EXPECT_EQ(UpgradeStatus(gateway, "/ws/nodes", cookie, gateway.Origin()), 403);
  EXPECT_EQ(Request(gateway, http::verb::get, "/", {{"Cookie", cookie}}).result_int(), 303);
}

TEST_F(NatterportWeb, ANodeWithNoDoorIsAnErrorAndItsSocketCloses) {
  Gateway gateway(password_file_);
  ASSERT_NE(gateway.Port(), 0) << gateway.Said();
  // The upgrade itself is accepted for a node without a door. The failure arrives as a message,
  // followed by a normal close.
  Socket socket(gateway, "/ws/node/65535", CookieOf(LogIn(gateway, kPassword)), gateway.Origin());
  ASSERT_TRUE(socket.open);
  const auto message = socket.Read();
  ASSERT_TRUE(message);
  EXPECT_NE(message->find("\"type\":\"error\""), std::string::npos) << *message;
  EXPECT_FALSE(socket.Read());
  EXPECT_EQ(socket.CloseCode(), static_cast<int>(websocket::close_code::normal));
}

// A browser that goes (a phone out of reach) while the list is on its way
// to it: the gateway forgets the socket and goes on.
TEST_F(NatterportWeb, RegressionASocketDroppedWhileAMessageIsWrittenDoesNotFreeItTwice) {
  Gateway gateway(password_file_);
  ASSERT_NE(gateway.Port(), 0) << gateway.Said();
  const std::string cookie = CookieOf(LogIn(gateway, kPassword));
  // Whether the drop falls within a write is a matter of timing, so it is tried 30 times.
  for (int i = 0; i < 30; ++i) {
    net::io_context io;
    tcp::socket socket(io);
    Connect(socket, gateway.Port());
    // Written by hand on a bare socket, so that leaving the loop body closes the connection with
    // no WebSocket closing handshake.
    const std::string upgrade = "GET /ws/nodes HTTP/1.1\r\nHost: " + gateway.Host() +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                                "Origin: " + gateway.Origin() + "\r\nCookie: " + cookie + "\r\n\r\n";
    net::write(socket, net::buffer(upgrade));
    beast::flat_buffer buffer;
    http::response<http::empty_body> answer;
    http::response_parser<http::empty_body> parser;
    // The parser is told to expect no body, and reading stops at the headers. Bytes of the list's
    // first frame may already be in the buffer and are ignored.
    parser.skip(true);
    http::read_header(socket, buffer, parser);
    ASSERT_EQ(parser.get().result_int(), 101);
    // Gone without a close frame.
  }
  EXPECT_EQ(Request(gateway, http::verb::get, "/login").result_int(), 200);
  gateway.Signal(SIGTERM);
  // A clean 0 after the drops shows that the process survived them: an abort would come back as
  // 128 plus its signal.
  EXPECT_EQ(gateway.ExitStatus(20), 0);
}

// Anyone can open connections and send nothing on them; however many there
// are, the sysop's browser still gets its pages and its WebSocket.
TEST_F(NatterportWeb, RegressionConnectionsLeftOpenWithoutARequestDoNotShutTheSysopOut) {
  Gateway gateway(password_file_);
  ASSERT_NE(gateway.Port(), 0) << gateway.Said();
  // Taken before the idle connections exist, so the session is already there when the WebSocket is
  // tried.
  const std::string cookie = CookieOf(LogIn(gateway, kPassword));
  net::io_context io;
  // Declared after io, so the sockets are destroyed before the context they belong to. They stay
  // open until the test ends.
  std::vector<tcp::socket> idle;
  for (int i = 0; i < 300; ++i) {
    idle.emplace_back(io);
    Connect(idle.back(), gateway.Port());
  }
  EXPECT_EQ(Request(gateway, http::verb::get, "/login").result_int(), 200);
  Socket socket(gateway, "/ws/nodes", cookie, gateway.Origin());
  ASSERT_TRUE(socket.open);
  const auto list = socket.Read();
  ASSERT_TRUE(list);
  EXPECT_NE(list->find("\"type\":\"nodes\""), std::string::npos) << *list;
}

TEST_F(NatterportWeb, AMessagePastFourKilobytesClosesTheSocket) {
  Gateway gateway(password_file_);
  ASSERT_NE(gateway.Port(), 0) << gateway.Said();
  const std::string cookie = CookieOf(LogIn(gateway, kPassword));
  Socket socket(gateway, "/ws/nodes", cookie, gateway.Origin());
  ASSERT_TRUE(socket.open);
  socket.ws.text(true);
  // One message of 5000 bytes, past the limit of 4096.
  socket.ws.write(net::buffer(std::string(5000, 'x')));
  while (socket.Read()) {
  }
  EXPECT_EQ(socket.CloseCode(), static_cast<int>(websocket::close_code::too_big));
}

TEST_F(NatterportWeb, SigtermClosesTheWebSocketsAsGoingAwayAndEndsWithStatusZero) {
  Gateway gateway(password_file_);
  ASSERT_NE(gateway.Port(), 0) << gateway.Said();
  const std::string cookie = CookieOf(LogIn(gateway, kPassword));
  Socket socket(gateway, "/ws/nodes", cookie, gateway.Origin());
  ASSERT_TRUE(socket.open);
  // Waiting for the list makes sure the server has this socket fully in use before the signal is
  // sent.
  ASSERT_TRUE(socket.Read()) << "the list at once";
  gateway.Signal(SIGTERM);
  while (socket.Read()) {
  }
  EXPECT_EQ(socket.CloseCode(), static_cast<int>(websocket::close_code::going_away));
  EXPECT_EQ(gateway.ExitStatus(20), 0);
}

// A self-signed certificate for 127.0.0.1 in `dir` (cert.pem, key.pem), made
// by the openssl program; false when it cannot be.
bool MakeCertificate(const std::string& dir) {
  // -nodes leaves the key without a passphrase, so neither openssl nor the server has to ask for
  // one.
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout " + dir +
                              "/key.pem -out " + dir + "/cert.pem >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// One request over TLS (the certificate is the test's own, not checked).
Response TlsRequest(const Gateway& gateway, http::verb verb, const std::string& target, const Headers& headers,
                    const std::string& body) {
  net::io_context io;
  net::ssl::context context(net::ssl::context::tls_client);
  context.set_verify_mode(net::ssl::verify_none);
  beast::ssl_stream<tcp::socket> stream(io, context);
  // The layers are set up from the bottom: the TCP connection must exist before the TLS handshake,
  // and that before the request.
  Connect(stream.next_layer(), gateway.Port());
  stream.handshake(net::ssl::stream_base::client);
  return Exchange(stream, gateway, verb, target, headers, body);
}

TEST_F(NatterportWeb, UnderTlsTheCookieIsSecureOnlyHttpsPagesMayPostAndTheWebSocketsWork) {
  ASSERT_TRUE(MakeCertificate(dir_.path)) << "openssl cannot make a certificate";
  Gateway gateway(password_file_, {"--tls-cert", dir_.path + "/cert.pem", "--tls-key", dir_.path + "/key.pem"});
  ASSERT_NE(gateway.Port(), 0) << gateway.Said();
  EXPECT_NE(gateway.Said().find("https://"), std::string::npos) << gateway.Said();
  const std::string body = "password=" + FormEncode(kPassword);
  const std::string https = "https://" + gateway.Host();
  // Host and port are the server's own and just the scheme differs, so the comparison has to
  // include it.
  EXPECT_EQ(TlsRequest(gateway, http::verb::post, "/login", {{"Origin", gateway.Origin()}}, body).result_int(), 403)
      << "an http page on a TLS server";
  const Response right = TlsRequest(gateway, http::verb::post, "/login", {{"Origin", https}}, body);
  EXPECT_EQ(right.result_int(), 303);
  EXPECT_TRUE(std::regex_match(Header(right, http::field::set_cookie),
                               std::regex("nwsession=[0-9a-f]{64}; Path=/; HttpOnly; SameSite=Strict; Secure")))
      << Header(right, http::field::set_cookie);
  EXPECT_EQ(TlsRequest(gateway, http::verb::get, "/", {{"Cookie", CookieOf(right)}}, "").result_int(), 200);

  // The list's WebSocket over TLS, opened from the https page; SIGTERM closes it as going away.
  net::io_context io;
  net::ssl::context context(net::ssl::context::tls_client);
  context.set_verify_mode(net::ssl::verify_none);
  // WebSocket over TLS over TCP, with each layer brought up in turn below: connect, TLS handshake,
  // WebSocket handshake.
  websocket::stream<beast::ssl_stream<tcp::socket>> ws(io, context);
  Connect(beast::get_lowest_layer(ws), gateway.Port());
  ws.next_layer().handshake(net::ssl::stream_base::client);
  const std::string cookie = CookieOf(right);
  ws.set_option(websocket::stream_base::decorator([&](websocket::request_type& request) {
    request.set(http::field::cookie, cookie);
    request.set(http::field::origin, https);
  }));
  ws.handshake(gateway.Host(), "/ws/nodes");
  beast::flat_buffer buffer;
  ws.read(buffer);
  EXPECT_NE(beast::buffers_to_string(buffer.data()).find("\"type\":\"nodes\""), std::string::npos);
  gateway.Signal(SIGTERM);
  // Reads until an error ends the loop, passing over further lists. The close code is set once the
  // close frame has been read.
  beast::error_code error;
  while (!error) ws.read(buffer, error);
  EXPECT_EQ(ws.reason().code, static_cast<int>(websocket::close_code::going_away)) << error.message();
  EXPECT_EQ(gateway.ExitStatus(20), 0);
}

TEST_F(NatterportWeb, ACertificateThatCannotBeUsedStopsTheStartAndSaysWhich) {
  // The password file is valid, so the certificate is the reason left for the exit with 1, and the
  // message has to name its path.
  const std::string missing = dir_.path + "/no-cert.pem";
  const Ran run = RunToEnd({"--listen", "127.0.0.1:0", "--password-file", password_file_, "--tls-cert", missing,
                            "--tls-key", missing},
                           "");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
}

}  // namespace
