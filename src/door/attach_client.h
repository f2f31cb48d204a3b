#pragma once
// `natterport --attach [NODE]`: the sysop's side of a running door from any
// terminal. Without a node it lists the running doors; with one it shows
// that door's local screen on this terminal and sends it this keyboard's
// keys, until Ctrl-] detaches or the door ends.

#include <iosfwd>
#include <string>

namespace gabblebox::door {

// The key that detaches (Ctrl-]); it never reaches the door.
inline constexpr char kDetachKey = '\x1d';

// What a terminal of `rows` x `columns` does not show of the door's 80x25
// screen, for the sysop attached there; empty when it shows it all.
std::string CutScreenNotice(int rows, int columns);

// Writes the running doors in `directory` to `out`: node, caller, where the
// session is and since when. Exit status 0.
int ListRunningDoors(const std::string& directory, std::ostream& out);

// Attaches to `node`'s door on the terminal of standard input and output.
// What went wrong (no such door, refused, no terminal) and how it ended go
// to `report`. Exit status 0 after a detach or the door's end, 1 otherwise.
int AttachToDoor(const std::string& directory, int node, std::ostream& report);

}  // namespace gabblebox::door
