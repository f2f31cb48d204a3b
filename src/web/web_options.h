#pragma once
// natterport-web's command line: what it parses into, its --help text and
// the default places.

#include <optional>
#include <string>
#include <vector>

#include "platform/serial_device_path.h"

namespace gabblebox::web {

enum class WebMode { kServe, kSetPassword, kHelp, kVersion };

struct WebOptions {
  WebMode mode = WebMode::kServe;
  std::string listen_address = "127.0.0.1";
  unsigned short listen_port = 8023;
  std::string password_file;  // the default when not given
  std::string tls_cert;       // both or neither
  std::string tls_key;
};

struct ParsedWebOptions {
  std::optional<WebOptions> options;
  std::string error;  // when options is empty: what is wrong, for standard error
};

// The arguments after the program's name. `default_password_file` fills in
// --password-file when it is not given.
ParsedWebOptions ParseWebOptions(const std::vector<std::string>& arguments,
                                 const std::string& default_password_file);

// $XDG_CONFIG_HOME/gabblebox/web-password, else ~/.config/gabblebox/web-password;
// empty when neither variable is set.
std::string DefaultPasswordFile(const platform::EnvironmentLookup& environment);

// "127.0.0.1:8023", "[::1]:8023" or "0.0.0.0:80" into its address and port;
// nothing when it is not one.
std::optional<std::pair<std::string, unsigned short>> ParseListenAddress(const std::string& text);

// What a sysop is told at start-up about the address listened on: nothing
// for a loopback address or under TLS; otherwise that the password and the
// pages cross the network unencrypted unless a proxy with TLS is in front.
std::string ListenWarning(const std::string& address, bool tls);

std::string WebUsageText();
std::string WebVersionText();

}  // namespace gabblebox::web
