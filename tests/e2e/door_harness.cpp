// A small door over the library, as a host program would be: DoorOpen with
// the real line opener, a few writes and pauses with the close notice asked
// for, then DoorClose. On a terminal it draws the local screen and takes the
// sysop's keys, as the door does; headless, it prints the local screen's rows
// on standard output at the end, so a test can see what the sysop would have
// seen.
//
//   door_harness CONFIGFILE [OPTION WORDS...]
//   DOOR_HARNESS_PAUSE=N  pauses N seconds mid-session (default 1)
//   DOOR_HARNESS_PROMPT=1 asks the caller's name first and shows the answer

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "doorio/close_notice.h"
#include "doorio/door_close.h"
#include "doorio/door_context.h"
#include "doorio/door_delay.h"
#include "doorio/door_exit.h"
#include "doorio/door_input.h"
#include "doorio/door_open.h"
#include "doorio/door_output.h"
#include "doorio/local_console.h"
#include "doorio/paging_prompts.h"
#include "doorio/port_driver.h"
#include "doorio/serial_line_opener.h"
#include "platform/clock.h"
#include "platform/local_keyboard.h"
#include "platform/signal_watch.h"
#include "platform/terminal_renderer.h"
#include "platform/text_screen.h"

namespace {

using namespace gabblebox;

void PrintScreen(const platform::TextScreen& screen) {
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    std::string text;
    for (int column = 1; column <= platform::kScreenColumns; ++column) {
      text += static_cast<char>(screen.CharAt(row, column));
    }
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) std::cout << text << "\n";
  }
  std::cout << std::flush;
}

int PauseSeconds() {
  const char* text = std::getenv("DOOR_HARNESS_PAUSE");
  return text != nullptr ? std::atoi(text) : 1;
}

int Run(int argc, char** argv, platform::TextScreen& screen) {
  platform::SignalWatch signals;
  platform::SystemClock clock;
  doorio::StdioConsole console(std::cin, std::cerr, false);
  doorio::PortDriver driver(platform::ProcessEnvironment());
  doorio::SerialLineOpener opener(driver, console);
  doorio::DoorOpenSeams seams{clock, console, &opener, false, 1};
  doorio::DoorStart start = doorio::DoorOpen(doorio::CommandTailFromArgs(argc, argv), seams);

  doorio::SerialRemoteLine remote(driver.Line());
  const bool local = start.caller.IsLocal();
  platform::TerminalRenderer terminal(screen);  // headless unless on a terminal
  platform::LocalKeyboard keyboard(terminal);
  doorio::Door door(start, doorio::DoorDevices{screen, clock, local ? nullptr : &remote,
                                               terminal.Active() ? &terminal : nullptr,
                                               terminal.Active() ? &keyboard : nullptr});
  door.session.program_name = "Harness";
  door.session.program_version = "1.0";
  door.session.signals = &signals;
  doorio::InstallDoorClose(door);
  doorio::InstallInputHooks(door);
  door.session.close_notice = true;

  auto on_notice = [&](const doorio::CloseNotice&) {
    doorio::DoorWrite(door, "Carrier drop handling is being done now.", false, 1, 12);
  };
  doorio::RepeatAfterCloseNotice(
      [&] { doorio::DoorWrite(door, "Hello @USER@, welcome to @BOARDNAME@.", false, 1, 14); },
      on_notice);
  const char* prompt = std::getenv("DOOR_HARNESS_PROMPT");
  if (prompt != nullptr && std::string(prompt) == "1") {
    std::string name;
    doorio::RepeatAfterCloseNotice([&] { name = doorio::DoorInput(door, "Your name? ", 0, 20, 14); },
                                   on_notice);
    doorio::RepeatAfterCloseNotice([&] { doorio::DoorWrite(door, "You said: " + name, false, 1, 14); },
                                   on_notice);
  }
  const int pause = PauseSeconds();
  for (int i = 0; i < pause; ++i) {
    doorio::RepeatAfterCloseNotice(
        [&] {
          doorio::DoorDelay(door, 1);
          doorio::DoorWrite(door, "tick ", false, 0, 7);
        },
        on_notice);
  }
  doorio::DoorNewLines(door, 1);
  doorio::DoorClose(door);
}

}  // namespace

int main(int argc, char** argv) {
  platform::TextScreen screen;
  int status = 1;
  try {
    status = Run(argc, argv, screen);
  } catch (const doorio::DoorExit& e) {
    status = e.exit_status();
  } catch (const platform::Failure& e) {
    std::cerr << "door_harness: " << e.what() << "\n";
  }
  if (!isatty(STDOUT_FILENO)) PrintScreen(screen);
  return status;
}
