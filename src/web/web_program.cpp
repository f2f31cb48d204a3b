/*
 * Runs the two working modes of the program and turns failures into a line on standard error and
 * exit status 1. Serve checks the password file, TLS files and address before it opens the port,
 * then stays in the event loop until a signal stops the server. SetPassword asks, hashes and
 * stores, without any networking.
 */
#include "web/web_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl/context.hpp>
#include <iostream>
#include <memory>

#include "platform/clock.h"
#include "platform/failure.h"
#include "web/http_gateway.h"
#include "web/password_file.h"
#include "web/session_store.h"
#include "web/web_server.h"

namespace gabblebox::web {
namespace {

namespace net = boost::asio;

std::unique_ptr<net::ssl::context> TlsContext(const WebOptions& options) {
  // A null context means plain HTTP; Serve tests the pointer wherever the two cases differ.
  if (options.tls_cert.empty()) return nullptr;
  auto context = std::make_unique<net::ssl::context>(net::ssl::context::tls_server);
  context->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                       net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1 |
                       net::ssl::context::single_dh_use);
  // The errors are rethrown as Failure, with the file's name added, because that is the type Serve
  // catches at its outer level.
  try {
    context->use_certificate_chain_file(options.tls_cert);
  } catch (const boost::system::system_error& e) {
    throw platform::Failure("cannot use the certificate " + options.tls_cert + ": " + e.code().message());
  }
  try {
    // The key is loaded after the certificate so that OpenSSL can compare them; a key that belongs
    // to another certificate is refused here.
    context->use_private_key_file(options.tls_key, net::ssl::context::pem);
  } catch (const boost::system::system_error& e) {
    throw platform::Failure("cannot use the private key " + options.tls_key + ": " + e.code().message());
  }
  return context;
}

}  // namespace

int Serve(const WebOptions& options, const std::string& run_dir) {
  try {
    std::string why;
    // Only whether a hash can be read matters here; the hash itself is dropped, and the gateway is
    // given the path.
    if (!ReadPasswordFile(options.password_file, why)) {
      std::cerr << "natterport-web: " << why << "; set a password first: natterport-web --set-password"
                << (options.password_file.empty() ? "" : " --password-file " + options.password_file) << "\n";
      return 1;
    }
    // The hash is slow to guess from, but guessing from a copy is not
    // slowed by the limit on tries: say so when others may read it.
    if (struct stat st {}; ::stat(options.password_file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
      // Mode 0640 & 077 leaves 040 and brings this notice, while 0600 leaves 0. It is only a
      // notice: serving goes on.
      std::cerr << "natterport-web: " << options.password_file
                << " may be read by other users; natterport-web --set-password writes it for you alone\n";
    }
    const auto tls = TlsContext(options);
    boost::system::error_code bad_address;
    // Names are not looked up, so "localhost" is refused. The error_code form is used so that a
    // bad address gives a message instead of an exception.
    const auto address = net::ip::make_address(options.listen_address, bad_address);
    if (bad_address) {
      std::cerr << "natterport-web: " << options.listen_address << " is not an IP address\n";
      return 1;
    }
    // The hint 1 tells Asio that a single thread runs the loop. `tls`, `io`, `clock` and `gateway`
    // are declared before `server`, so they are destroyed after it.
    net::io_context io(1);
    platform::SystemClock clock;
    HttpGateway gateway(io, clock, SystemTokenBytes(), {options.password_file, tls != nullptr});
    std::unique_ptr<WebServer> server;
    try {
      server = std::make_unique<WebServer>(io, gateway, net::ip::tcp::endpoint(address, options.listen_port),
                                           tls.get(), run_dir);
    } catch (const boost::system::system_error& e) {
      std::cerr << "natterport-web: cannot listen on " << options.listen_address << ":" << options.listen_port << ": "
                << e.code().message() << "\n";
      return 1;
    }
    net::signal_set stop(io, SIGTERM, SIGINT);
    stop.async_wait([&](const boost::system::error_code& error, int) {
      // The wait also completes with an error when it is cancelled, and that must not count as a
      // signal. The handler holds `server` by reference, which is valid because run() is called in
      // this same scope.
      if (!error) server->Stop();
    });
    // The port actually listened on, for a sysop and for tests that ask for port 0.
    std::cerr << "natterport-web: listening on " << (tls ? "https://" : "http://")
              << (address.is_v6() ? "[" + options.listen_address + "]" : options.listen_address) << ":"
              << server->Port() << "/\n";
    // Where it looks for the doors: an empty node list is most often a run
    // directory other than the doors' (a board's service without
    // XDG_RUNTIME_DIR, this program under a user unit with one).
    std::cerr << "natterport-web: the doors' sockets are looked for in " << run_dir << "\n";
    // The text is empty when there is nothing to warn of, and otherwise ends its own line.
    std::cerr << ListenWarning(options.listen_address, tls != nullptr);
    // Blocks until no work is left in `io`, and the pending signal wait counts as work.
    io.run();
    return 0;
  } catch (const platform::Failure& failure) {
    std::cerr << "natterport-web: " << failure.what() << "\n";
    return 1;
  }
}

int SetPassword(const WebOptions& options) {
  try {
    std::string why;
    // Prompts go to standard error, which leaves standard output unused.
    const auto password = AskNewPassword(STDIN_FILENO, STDERR_FILENO, why);
    if (!password) {
      std::cerr << "natterport-web: " << why << "\n";
      return 1;
    }
    // The hash is made before the file is touched, so running out of memory leaves the old
    // password in place.
    WritePasswordFile(options.password_file, HashPassword(*password));
    std::cerr << "natterport-web: the password is stored in " << options.password_file << "\n";
    return 0;
  } catch (const platform::Failure& failure) {
    std::cerr << "natterport-web: " << failure.what() << "\n";
    return 1;
  }
}

}  // namespace gabblebox::web
