#pragma once
// Line settings in the kernel's own terminal structure (termios2), which can
// carry speeds that have no B-constant (2000 and 14400 bits per second) as
// well as the standard ones. The C library's <termios.h> declares a struct of
// the same name as the kernel's header, so a file that includes this header
// must not include <termios.h>.

#include <asm/termbits.h>

#include <optional>

#include "platform/serial_settings.h"

namespace gabblebox::platform {

using LineTermios = ::termios2;

std::optional<LineTermios> ReadLineTermios(int fd);
bool WriteLineTermios(int fd, const LineTermios& t);

// The B-constant for a standard speed, BOTHER (speed in c_ospeed) otherwise.
unsigned SpeedFlagFor(int bits_per_second);

// The settings for the open line, built from the ones found on the device:
// raw bytes both ways (no echo, no line editing, no signals, no output
// processing, no software flow control), the given speed, character size,
// parity and stop bits, hardware flow control when rts_cts, receiver on and
// HUPCL off so that no close of ours lowers DTR. CLOCAL is kept as found:
// whether the kernel itself watches the carrier stays the board's choice.
LineTermios OpenLineTermios(const LineTermios& found, const LineSettings& s, bool rts_cts);

// The settings found at open, to put back at close: as found except that
// HUPCL stays off, because the close that follows would otherwise lower DTR
// and hang up the caller the board still wants.
LineTermios RestoredLineTermios(const LineTermios& found);

}  // namespace gabblebox::platform
