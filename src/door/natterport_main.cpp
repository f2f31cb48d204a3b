// natterport: the door a board starts for a caller.
//
//   natterport CONFIGFILE [OPTION WORDS...]
//   natterport --attach [NODE]
//   natterport --help | --version
//
// The data files, the chat log and upload.bat are in the current directory.
// The sysop's terminal is the door's standard input and output when they are
// a terminal and the caller is elsewhere; with the caller on them, the
// controlling terminal when that is another terminal; never the caller's
// line, and none with HEADLESS (the node is headless). Exit status 0 after the door's
// close, 1 when start-up, the session (a data file that cannot be used) or
// the drop file's write-back failed; the reason goes to standard error.
//
// Every door listens on its node's attach socket; `--attach` lists the
// running doors, or takes the sysop's side of one on this terminal.

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "door/attach_client.h"
#include "door/attach_directory.h"
#include "door/attach_server.h"
#include "door/caller_line_setup.h"
#include "door/door_program.h"
#include "door/natterport_usage.h"
#include "door/screen_console.h"
#include "door/sysop_keyboard.h"
#include "doorio/door_close.h"
#include "doorio/door_context.h"
#include "doorio/door_exit.h"
#include "doorio/door_open.h"
#include "doorio/paging_prompts.h"
#include "doorio/port_driver.h"
#include "platform/clock.h"
#include "platform/fd_io.h"
#include "platform/local_keyboard.h"
#include "platform/process_identity.h"
#include "platform/random.h"
#include "platform/serial_device_path.h"
#include "platform/signal_watch.h"
#include "platform/terminal_device.h"
#include "platform/terminal_renderer.h"
#include "platform/text_screen.h"

namespace {

using namespace gabblebox;

struct Outcome {
  int status = 1;
  std::string report;  // for standard error, once the terminal is given back
};

// The sysop's terminal. With HEADLESS there is none. Otherwise it is the
// door's standard input and output, unless the caller is there; then it is
// the controlling terminal when that is another terminal than theirs, and
// none when it is theirs (a board that starts its doors on a pty makes that
// pty their controlling terminal too).
platform::TerminalOptions SysopTerminal(const std::string& tail, platform::UniqueFd& tty) {
  const platform::TerminalOptions none{-1, -1, ""};
  if (doorio::ParseCommandTail(tail).headless) return none;
  const door::CallerPlace caller = door::FindCallerPlace(tail, platform::ProcessEnvironment());
  if (!caller.standard_io) {
    const bool on_caller_line = caller.terminal && (platform::TerminalDevice(STDIN_FILENO) == caller.terminal ||
                                                    platform::TerminalDevice(STDOUT_FILENO) == caller.terminal);
    return on_caller_line ? none : platform::TerminalOptions{};
  }
  tty = platform::OpenControllingTerminal();
  if (!tty.Valid() || platform::SameTerminal(tty.Get(), STDIN_FILENO) ||
      platform::SameTerminal(tty.Get(), STDOUT_FILENO)) {
    return none;
  }
  return {tty.Get(), tty.Get(), ""};
}

// The caller's line reaches the terminal `fd`.
bool LineReaches(doorio::RemoteLine& line, int fd) {
  if (platform::StreamLine* stream = line.Stream()) {
    return platform::SameTerminal(stream->InFd(), fd) || platform::SameTerminal(stream->OutFd(), fd);
  }
  if (platform::SerialLine* device = line.Device()) return platform::SameTerminal(device->Fd(), fd);
  return false;
}

Outcome RunDoor(int argc, char** argv) {
  Outcome outcome;
  platform::SignalWatch signals;
  platform::SystemClock clock;
  platform::TextScreen screen;
  const std::string tail = doorio::CommandTailFromArgs(argc, argv);
  platform::UniqueFd tty;
  const platform::TerminalOptions sysop_terminal = SysopTerminal(tail, tty);
  const int tty_fd = tty.Get();
  platform::TerminalRenderer terminal(screen, sysop_terminal);
  platform::LocalKeyboard keyboard(terminal);
  bool on_terminal = terminal.Active();
  platform::TerminalRenderer* renderer = on_terminal ? &terminal : nullptr;
  platform::LocalKeyboard* local_keys = on_terminal ? &keyboard : nullptr;
  platform::UniqueFd null_device = platform::OpenNullDevice();
  const int null_fd = null_device.Get();
  door::ScreenConsole console(screen, renderer, local_keys, clock, &signals);
  std::string failure;
  std::string notes;
  try {
    door::PortEnvironment ports;
    doorio::PortDriver driver(ports.Lookup());
    door::CallerLineSetup line(driver, ports, console);
    doorio::DoorOpenSeams seams{clock, console, &line, true, 1};
    doorio::DoorStart start = doorio::DoorOpen(tail, seams);
    doorio::RemoteLine* caller_line = start.caller.IsLocal() ? nullptr : line.Line();
    // Whatever the choice of terminal said, the caller's own line is never
    // the sysop's: its keys would be taken for his (F5 a shell on the
    // caller's line, F10, ESC) and his screen drawn to the caller.
    if (on_terminal && caller_line != nullptr &&
        (LineReaches(*caller_line, sysop_terminal.input_fd) || LineReaches(*caller_line, sysop_terminal.output_fd))) {
      terminal.Stop("the sysop's terminal is the caller's line");
      on_terminal = false;
      renderer = nullptr;
      local_keys = nullptr;
    }
    // Where the sysop's shell runs and the programs the door runs write
    // their messages: the door's standard streams when they are the sysop's
    // terminal, the controlling terminal when that is his, and on a
    // headless node the standard streams that are not the caller's line.
    platform::ShellStreams sysop_streams;
    if (on_terminal && sysop_terminal.input_fd == tty_fd) {
      sysop_streams = {tty_fd, tty_fd, tty_fd};
    } else if (!on_terminal && caller_line != nullptr) {
      auto unless_caller = [&](int fd) { return LineReaches(*caller_line, fd) ? null_fd : fd; };
      sysop_streams = {unless_caller(STDIN_FILENO), unless_caller(STDOUT_FILENO), unless_caller(STDERR_FILENO)};
    }

    // The node's attach socket; without one the door runs as ever.
    std::unique_ptr<door::AttachServer> attach;
    try {
      attach = door::ListenForSysop(door::AttachDirectory(platform::ProcessEnvironment(), platform::EffectiveUserId()),
                                    static_cast<int>(start.caller.node), screen);
    } catch (const platform::Failure& f) {
      notes += std::string("natterport: no attach for this node: ") + f.what() + "\n";
    }
    std::optional<door::SysopKeyboard> sysop_keys;
    if (attach) sysop_keys.emplace(terminal, local_keys, *attach);
    platform::LocalKeyboard* keys = sysop_keys ? &*sysop_keys : local_keys;

    doorio::Door door(start, doorio::DoorDevices{screen, clock, caller_line, renderer, keys});
    door.session.sysop_shell_streams = sysop_streams;
    if (attach) {
      door.hooks.about_to_wait = [&attach](doorio::Door&) {
        attach->Service();
        attach->Refresh();
      };
    }
    door.session.signals = &signals;
    doorio::InstallDoorClose(door);
    doorio::InstallInputHooks(door);
    platform::Random random = platform::Random::FromTimeOfDay(clock);
    door::DoorProgramOptions options;
    options.shell.local = sysop_streams;
    if (const char* command = std::getenv("NATTERPORT_PAGE_COMMAND")) options.page_command = command;
    if (const char* url = std::getenv("NATTERPORT_WEB_URL")) options.web_url = url;
    if (attach) options.sysop_keyboard = &*sysop_keys;
    door::DoorProgram program(door, start.config_file, random, std::move(options));
    if (attach) {
      attach->SetStatusSource(
          [&program, node = static_cast<int>(door.caller.node)] { return program.Status(node); });
    }
    try {
      program.Run();
    } catch (...) {
      failure = program.failure_reason();
      throw;
    }
  } catch (const doorio::DoorExit& exit) {
    outcome.status = exit.exit_status();
    if (!exit.detail().empty()) notes += "natterport: " + exit.detail() + "\n";
  } catch (const platform::Failure& f) {
    failure = f.what();
  }
  tty.Reset();
  null_device.Reset();
  outcome.report = console.Messages() + notes;
  if (!failure.empty()) {
    outcome.report += "natterport: " + failure + "\n";
    // The session was closed in order (the drop file is written back), but
    // it did not run: the board and its logs learn that it failed.
    if (outcome.status == doorio::kExitClosed) outcome.status = 1;
  }
  return outcome;
}

}  // namespace

// natterport --attach [NODE].
int Attach(int argc, char** argv) {
  const std::string directory = door::AttachDirectory(platform::ProcessEnvironment(), platform::EffectiveUserId());
  if (argc == 2) return door::ListRunningDoors(directory, std::cout);
  const std::string node = argv[2];
  if (argc > 3 || node.empty() || node.size() > 5 || node.find_first_not_of("0123456789") != std::string::npos) {
    std::cerr << "usage: natterport --attach [NODE]\n";
    return 2;
  }
  return door::AttachToDoor(directory, std::stoi(node), std::cerr);
}

int main(int argc, char** argv) {
  const std::string first = argc >= 2 ? argv[1] : "";
  if (first == "--attach") return Attach(argc, argv);
  if (first == "--help" || first == "-h") {
    door::NatterportUsage(std::cout, "natterport");
    return 0;
  }
  if (first == "--version") {
    door::NatterportVersion(std::cout, "natterport");
    return 0;
  }
  const Outcome outcome = RunDoor(argc, argv);  // the terminal is given back on return
  if (!outcome.report.empty()) std::cerr << outcome.report << std::flush;
  // Started with nothing: after the library's own lines, how to start it.
  if (argc < 2) {
    std::cerr << "\n";
    door::NatterportUsage(std::cerr, "natterport");
  }
  return outcome.status;
}
