// natterport-web: the sysop's nodes in a browser.
//
//   natterport-web [--listen ADDR:PORT] [--password-file FILE] [--tls-cert FILE --tls-key FILE]
//   natterport-web --set-password [--password-file FILE]
//   natterport-web --help | --version
//
// Serves the running doors of this user (found as natterport --attach finds
// them) over HTTP and WebSocket until SIGTERM or SIGINT.

#include <iostream>
#include <string>
#include <vector>

#include "door/attach_directory.h"
#include "platform/process_identity.h"
#include "platform/serial_device_path.h"
#include "web/web_options.h"
#include "web/web_program.h"

int main(int argc, char** argv) {
  using namespace gabblebox;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto environment = platform::ProcessEnvironment();
  const web::ParsedWebOptions parsed = web::ParseWebOptions(arguments, web::DefaultPasswordFile(environment));
  if (!parsed.options) {
    std::cerr << "natterport-web: " << parsed.error << "\n";
    return 2;
  }
  switch (parsed.options->mode) {
    case web::WebMode::kHelp:
      std::cout << web::WebUsageText();
      return 0;
    case web::WebMode::kVersion:
      std::cout << web::WebVersionText();
      return 0;
    case web::WebMode::kSetPassword:
      return web::SetPassword(*parsed.options);
    case web::WebMode::kServe:
      break;
  }
  return web::Serve(*parsed.options, door::AttachDirectory(environment, platform::EffectiveUserId()));
}
