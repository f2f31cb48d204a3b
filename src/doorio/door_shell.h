#pragma once
// DoorShell: a command run for the host program with the local screen saved
// and the caller's line released. In a remote session the command's standard
// input and output are the caller's line (so that a transfer program run from
// a batch file reaches the caller) and its standard error the local terminal;
// in a local session the port steps are skipped and it runs on the local
// terminal. Nothing is shown to the caller.

#include <optional>
#include <string>

#include "doorio/door_context.h"
#include "doorio/screen_saved_shell.h"
#include "platform/serial_device_path.h"
#include "platform/shell_process.h"
#include "platform/terminal_renderer.h"

namespace gabblebox::doorio {

struct DoorShellPlace {
  std::string directory = ".";              // where the screen file goes
  platform::ShellStreams local;             // the sysop's terminal
  platform::EnvironmentLookup environment;  // empty: the process's own
};

// The local side of a shell run from the door: its screen and video segment,
// the place's directory, streams and environment (the process's when the
// place has none), and the door's renderer; a headless door gets `headless`,
// whose part (handing the terminal over) does nothing.
ShellSurroundings DoorShellSurroundings(Door& door, const DoorShellPlace& place,
                                        std::optional<platform::TerminalRenderer>& headless);

// Runs `command` through /bin/sh -c (an empty command starts an interactive
// shell) and waits for it. When the line cannot be had back afterwards the
// caller has gone: the carrier-loss handling runs. A signal that came while
// the command ran is acted on afterwards.
platform::ShellExit DoorShell(Door& door, const std::string& command,
                              const DoorShellPlace& place = {});

}  // namespace gabblebox::doorio
