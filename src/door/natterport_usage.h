#pragma once
// What `natterport --help` says: how a board starts the door, its option
// words and the attach mode; and `--version`.

#include <iosfwd>
#include <string>

namespace gabblebox::door {

void NatterportUsage(std::ostream& out, const std::string& program);
void NatterportVersion(std::ostream& out, const std::string& program);

}  // namespace gabblebox::door
