// A small program on the local screen and keyboard, run by the end-to-end
// test inside a real terminal emulator: it draws a few glyphs and colours,
// puts the cursor at row 10, column 20 of the main window, and shows the PC
// key codes of every key typed on row 24. "q" ends it.

#include <poll.h>

#include <cstdio>
#include <string>

#include "platform/local_keyboard.h"
#include "platform/terminal_renderer.h"
#include "platform/text_screen.h"

using namespace gabblebox::platform;

int main() {
  TextScreen screen(true);
  TerminalRenderer terminal(screen);
  LocalKeyboard keyboard(terminal);
  if (!terminal.Active()) {
    std::fprintf(stderr, "headless: %s\n", terminal.HeadlessReason().c_str());
    return 2;
  }

  screen.SetColour(kMainWindow, 14, 1);  // yellow on blue
  screen.Write(kMainWindow, "\xC9\xCD\xCD\xBB", true);
  screen.SetColour(kMainWindow, 12, 0);  // light red on black
  screen.Write(kMainWindow, "\x01\x03\x04\x05\x06 \x7F \xB0\xB1\xB2\xDB", true);
  screen.SetColour(kMainWindow, 16 + 15, 4);  // blinking white on red
  screen.Write(kMainWindow, "BLINK", true);
  screen.SetColour(kMainWindow, 7, 0);
  screen.Write(kMainWindow, terminal.Monochrome() ? "mono" : "colour", true);
  screen.SetColour(kStatusWindow, 0, 7);  // black on light grey
  screen.Locate(kStatusWindow, {23, 1});
  screen.Write(kStatusWindow, " status");
  screen.PadToColumn(kStatusWindow, 80);
  screen.Locate(kStatusWindow, {24, 1});
  screen.Write(kStatusWindow, "keys:");
  screen.Locate(kMainWindow, {10, 20});
  screen.SelectWindow(kMainWindow);

  for (;;) {
    terminal.Refresh();
    pollfd p{keyboard.Fd(), POLLIN, 0};
    poll(&p, keyboard.Fd() < 0 ? 0 : 1, 200);
    for (std::string key = keyboard.ReadKey(); !key.empty(); key = keyboard.ReadKey()) {
      if (key == "q") return 0;
      for (char c : key) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(c));
        screen.Write(kStatusWindow, hex);
      }
    }
  }
}
