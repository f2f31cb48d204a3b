/*
 * Turns the command line into a WebOptions value, or into an error text when it cannot be used.
 * ParseWebOptions reads the words in order, handing --listen to ParseListenAddress, and checks
 * combinations only after the last word, so the order of options does not matter to those checks.
 * DefaultPasswordFile works out the path that the caller passes in as the fallback. The remaining
 * functions produce text for the sysop.
 */
#include "web/web_options.h"

#include <boost/asio/ip/address.hpp>
#include <charconv>

namespace gabblebox::web {

std::string DefaultPasswordFile(const platform::EnvironmentLookup& environment) {
  const auto set = [&](const char* name) {
    const auto value = environment(name);
    // A variable that is set but empty counts as unset, so an empty XDG_CONFIG_HOME falls back to
    // HOME instead of giving a path at the root.
    return value && !value->empty() ? *value : std::string();
  };
  if (std::string config = set("XDG_CONFIG_HOME"); !config.empty()) return config + "/gabblebox/web-password";
  if (std::string home = set("HOME"); !home.empty()) return home + "/.config/gabblebox/web-password";
  return {};
}

std::optional<std::pair<std::string, unsigned short>> ParseListenAddress(const std::string& text) {
  // The last colon splits off the port: "[::1]:8023" splits at 5 into "[::1]" and "8023", and the
  // brackets then come off to leave "::1". Whether the address is a real IP address is not checked
  // here; Serve does that.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  std::string address = text.substr(0, colon);
  const std::string digits = text.substr(colon + 1);
  if (address.front() == '[') {
    // Fewer than three characters would leave nothing between the brackets.
    if (address.size() < 3 || address.back() != ']') return std::nullopt;
    address = address.substr(1, address.size() - 2);
  } else if (address.find(':') != std::string::npos) {
    return std::nullopt;  // an IPv6 address needs its brackets before the port
  }
  unsigned port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // from_chars stops at the first character that is no digit, so the `end` test refuses "80x".
  // Port 0 passes, and the system then picks a free port.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || port > 65535) {
    return std::nullopt;
  }
  return std::pair{address, static_cast<unsigned short>(port)};
}

ParsedWebOptions ParseWebOptions(const std::vector<std::string>& arguments,
                                 const std::string& default_password_file) {
  WebOptions options;
  bool listen_given = false;
  // An empty `options` is what marks a failure, and `error` then holds the reason.
  const auto fail = [](std::string error) { return ParsedWebOptions{std::nullopt, std::move(error)}; };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // Taking a value moves `i` on, so the loop does not read it again as an option. The next word
    // is taken whatever it looks like: "--listen --version" tries "--version" as an address.
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= arguments.size()) return std::nullopt;
      return arguments[++i];
    };
    // Help and version return at once: later words are not read and the checks below are skipped,
    // so they work without a password file. An error in an earlier word still comes first.
    if (word == "--help" || word == "-h") {
      options.mode = WebMode::kHelp;
      return {options, {}};
    }
    if (word == "--version") {
      options.mode = WebMode::kVersion;
      return {options, {}};
    }
    if (word == "--set-password") {
      options.mode = WebMode::kSetPassword;
    } else if (word == "--listen") {
      const auto text = value();
      if (!text) return fail("--listen needs ADDR:PORT");
      const auto parsed = ParseListenAddress(*text);
      if (!parsed) return fail("--listen " + *text + ": not ADDR:PORT (e.g. 127.0.0.1:8023 or [::1]:8023)");
      options.listen_address = parsed->first;
      options.listen_port = parsed->second;
      // Noted separately because listen_address has a default, so its value cannot show whether
      // the option was given.
      listen_given = true;
    } else if (word == "--password-file") {
      const auto text = value();
      if (!text || text->empty()) return fail("--password-file needs a file name");
      options.password_file = *text;
    } else if (word == "--tls-cert") {
      const auto text = value();
      if (!text || text->empty()) return fail("--tls-cert needs a file name");
      options.tls_cert = *text;
    } else if (word == "--tls-key") {
      const auto text = value();
      if (!text || text->empty()) return fail("--tls-key needs a file name");
      options.tls_key = *text;
    } else {
      return fail("unknown option " + word + " (natterport-web --help lists them)");
    }
  }
  // True when exactly one of the two is empty. The test of tls_cert alone below relies on this
  // having passed.
  if (options.tls_cert.empty() != options.tls_key.empty()) {
    return fail("--tls-cert and --tls-key go together");
  }
  if (options.mode == WebMode::kSetPassword && (listen_given || !options.tls_cert.empty())) {
    return fail("--set-password takes only --password-file");
  }
  // The default is filled in last, so --password-file wins wherever it stands. It applies to both
  // serving and --set-password, which each need a path.
  if (options.password_file.empty()) options.password_file = default_password_file;
  if (options.password_file.empty()) {
    return fail("no password file: set HOME or XDG_CONFIG_HOME, or give --password-file");
  }
  return {options, {}};
}

std::string ListenWarning(const std::string& address, bool tls) {
  boost::system::error_code error;
  const auto ip = boost::asio::ip::make_address(address, error);
  if (tls || (!error && ip.is_loopback())) return {};
  return "natterport-web: " + address +
         " is reachable from other machines and this is plain HTTP: the password and the pages cross the "
         "network unencrypted unless a reverse proxy with TLS is in front (or use --tls-cert and --tls-key)\n";
}

std::string WebUsageText() {
  // The default address, port and password path are spelled out here by hand, so a change to
  // WebOptions or DefaultPasswordFile needs one here as well.
  return "Usage: natterport-web [--listen ADDR:PORT] [--password-file FILE]\n"
         "                      [--tls-cert FILE --tls-key FILE]\n"
         "       natterport-web --set-password [--password-file FILE]\n"
         "       natterport-web --help | --version\n"
         "\n"
         "Serves the running natterport doors of this user to a browser: the list\n"
         "of nodes and each node's screen, live, with the sysop's keys.\n"
         "\n"
         "  --listen ADDR:PORT   where to listen (default 127.0.0.1:8023; [::1]:8023\n"
         "                       for IPv6). Put it behind a reverse proxy or use TLS\n"
         "                       before listening on other addresses.\n"
         "  --password-file FILE the sysop's password hash (default\n"
         "                       $XDG_CONFIG_HOME/gabblebox/web-password, else\n"
         "                       ~/.config/gabblebox/web-password)\n"
         "  --tls-cert FILE      serve HTTPS with this certificate chain (PEM) ...\n"
         "  --tls-key FILE       ... and this private key (PEM)\n"
         "  --set-password       ask for the password (twice, not shown; one line from\n"
         "                       standard input when that is no terminal), store its\n"
         "                       salted hash in the password file (mode 0600) and exit\n"
         "\n"
         "Without a password file it does not start. The doors are found in\n"
         "NATTERPORT_RUN_DIR, else $XDG_RUNTIME_DIR/gabblebox, else\n"
         "$TMPDIR/gabblebox-UID, as natterport --attach finds them.\n"
         "SIGTERM or SIGINT closes the browsers' connections and ends it (status 0).\n"
         "Exit status 1 when it cannot start; the reason goes to standard error.\n";
}

// GABBLEBOX_VERSION must be a string literal, as it is joined to its neighbours at compile time.
std::string WebVersionText() { return "natterport-web " GABBLEBOX_VERSION "\n"; }

}  // namespace gabblebox::web
