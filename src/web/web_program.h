#pragma once
// natterport-web's two modes as functions of their settings, each giving the
// exit status: serving the nodes until SIGTERM or SIGINT, and setting the
// password.

#include <string>

#include "web/web_options.h"

namespace gabblebox::web {

// Listens and serves until SIGTERM or SIGINT (status 0); status 1, with the
// reason on standard error, when it cannot start (no password file, an
// address that cannot be listened on, a certificate that cannot be used).
int Serve(const WebOptions& options, const std::string& run_dir);

// Asks for the password on standard input and stores its hash.
int SetPassword(const WebOptions& options);

}  // namespace gabblebox::web
