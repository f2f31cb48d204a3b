#pragma once
// The library's output and input state for one session. Start-up sets the
// defaults below; the output path and the input routine keep the rest of their
// state here.

#include <cstdint>
#include <string>

#include "platform/serial_device_path.h"
#include "platform/shell_process.h"

namespace gabblebox::platform {
class SignalWatch;
}

namespace gabblebox::doorio {

// Why the door is closed, for the host's record of how the session ended:
// the host's own close, or one of the library's.
enum class CloseReason {
  kHost,
  kCarrierLost,     // the caller hung up
  kKeyboardTime,    // the keyboard inactivity limit passed
  kTimeUp,          // the caller's time ran out
  kSignal,          // SIGTERM or SIGINT
  kHangUpSignal,    // SIGHUP in a local session: the sysop's terminal went
  kSysopReturn,     // the sysop's F8
};

// The reason as the chat log words it; empty for the host's own close.
const char* CloseReasonText(CloseReason reason);

struct DoorSession {
  // Output state. Colours are PC text colours: foreground 0-15, background 0-7.
  float current_foreground = 7;  // the last colour set by DoorWrite or an "@X" code
  float current_background = 0;
  float input_colour = 11;       // DoorInput's echo
  // When not 0, the column at which the next DoorWrite, DoorPrint or
  // DoorLocalLine text starts; one-shot (DoorCentre sets it).
  int centring_column = 0;
  // "N": the next DoorWrite skips its time check and sets this to "Y".
  std::string time_check_suppression;
  int bottom_line_column = 1;    // where the next DoorLocalLine piece starts, 1-80
  // The current local window is the TextScreen's own (TextScreen::CurrentWindow),
  // so that there is one record of it.

  // Set by the host before start-up: true gives the main window rows 1-22
  // and the status window 23-25; false gives 1-23 and 24-25.
  int status_line_mode = 0;
  // The video memory segment the screen-save header names: B800h for a
  // colour screen, B000h when the sysop's terminal has no colours.
  std::uint16_t video_segment = 0xB800;
  // What the status line shows as the host program: name + " " + version.
  std::string program_name;
  std::string program_version;

  bool carrier_lost = false;     // set by the carrier-loss handling and the sysop's F8
  bool close_notice = false;     // the host asked for the close notice

  // Closing and signals (DoorClose, DoorDelay, the signal checks).
  platform::SignalWatch* signals = nullptr;  // the process's signal watch, or none
  bool closing = false;                // DoorClose's closing steps have begun
  bool close_by_signal = false;        // SIGTERM or SIGINT: close in order, no close notice
  bool dropfile_written_back = false;  // the write-back is done once
  CloseReason close_reason = CloseReason::kHost;  // set by every DoorClose

  // Input state.
  std::string echo_mask;                 // shown instead of each typed character when not empty
  float inactivity_limit_seconds = 300;  // keyboard inactivity limit
  std::string accepted_characters;       // what DoorInput takes: every character 1-255
  std::string chat_characters;           // the same set during a sysop chat
  std::string missing_file_text;         // shown by DoorShowFile for a missing file

  // DoorInput, the key reads, the time warnings and the sysop's shell.
  std::string last_input;        // the last DoorInkey, DoorRemoteKey or DoorInput result
  // 1: the next DoorInput ends without its line end and sets this back to 0.
  int no_line_end = 0;
  int warning_level = 0;         // last time warning: 0 none, 5, 3, 1, 99 after time up
  // Where the sysop's shell (F5) runs: the sysop's terminal, the directory of
  // the screen file, and the environment for $SHELL (empty: the process's).
  platform::ShellStreams sysop_shell_streams;
  std::string sysop_shell_directory = ".";
  platform::EnvironmentLookup sysop_shell_environment;

  // The three texts DoorUtility works through ("@FIRST@" uses "NAME").
  std::string utility_command;
  std::string utility_argument;
  std::string utility_result;
};

// Every character from 1 to 255, in order.
std::string AllCharactersButNul();

}  // namespace gabblebox::doorio
