#include "doorio/local_console.h"

#include <istream>
#include <ostream>

namespace gabblebox::doorio {
namespace {

// ANSI colour numbers of the PC colours 0-7 (the PC and ANSI orders differ).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

void StdioConsole::Clear() {
  if (colours_) out_ << "\x1b[2J\x1b[H";
  out_.flush();
}

void StdioConsole::Write(std::string_view text, int colour, bool line_end) {
  if (colours_) {
    const int c = colour & 15;
    out_ << "\x1b[0;" << (c >= 8 ? "1;" : "") << 30 + kAnsiOfPc[c & 7] << "m";
  }
  out_ << text;
  if (colours_) out_ << "\x1b[0m";
  if (line_end) out_ << "\n";
  out_.flush();
}

std::string StdioConsole::ReadLine() {
  std::string line;
  if (!std::getline(in_, line)) return {};
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace gabblebox::doorio
