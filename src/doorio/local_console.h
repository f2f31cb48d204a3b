#pragma once
// The local console as start-up needs it: the usage messages, the missing
// drop-file message and the two questions of a local log-on. The windowed
// local screen takes this role once it exists; StdioConsole stands in.

#include <iosfwd>
#include <string>
#include <string_view>

#include "doorio/pc_colours.h"

namespace gabblebox::doorio {


class LocalConsole {
 public:
  virtual ~LocalConsole() = default;
  virtual void Clear() = 0;
  // Text in a PC colour (0-15) on black, followed by a line end when asked.
  virtual void Write(std::string_view text, int colour, bool line_end) = 0;
  // One line typed on the local keyboard, without its line end.
  virtual std::string ReadLine() = 0;
};

// Writes with ANSI colours to a stream and reads lines from another; the
// terminal's own line editing serves for the local answers.
class StdioConsole final : public LocalConsole {
 public:
  StdioConsole(std::istream& in, std::ostream& out, bool colours = true)
      : in_(in), out_(out), colours_(colours) {}
  void Clear() override;
  void Write(std::string_view text, int colour, bool line_end) override;
  std::string ReadLine() override;

 private:
  std::istream& in_;
  std::ostream& out_;
  bool colours_;
};

}  // namespace gabblebox::doorio
