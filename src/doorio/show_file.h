#pragma once
// DoorShowFile: a text file shown to the caller line by line through the "@"
// interpreter, which the caller can stop with a key, with a More prompt
// every 24 lines.

#include <string>

#include "doorio/door_context.h"

namespace gabblebox::doorio {

// The name of a file's graphics version: the name with "G" after it (the
// board's "name" + "G." rule, the trailing full stop meaning no extension).
std::string GraphicsFileName(const std::string& name);

// graphics_alternative 1: in ANSI mode the graphics version is shown when it
// exists. pause not 0: a More prompt after every 24 lines ("N" stops, "C"
// shows the rest without prompts). A blank, Ctrl-K or Ctrl-X from the caller
// or the sysop stops after the current line. A missing file gives the
// session's missing-file text. wait_at_end 1: the Press-any-key prompt
// afterwards, for a missing file too.
void DoorShowFile(Door& door, const std::string& name, int graphics_alternative, int pause,
                  int wait_at_end);

}  // namespace gabblebox::doorio
