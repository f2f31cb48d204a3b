#pragma once
// The verbs of talkcheck, the sysop's response-base tool. Each reads the
// files of options.dir and returns the exit status.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace gabblebox::tools {

struct TalkcheckOptions {
  std::string dir = ".";
  std::optional<std::uint64_t> seed;
  long replies = 500;  // typing: how many replies to type
};

// Checks the response base as the door loads it; every problem one line
// "talk.dat:LINE: message", then one "OK:" or "FAILED:" summary. 0 when valid.
int RunCheck(const TalkcheckOptions& options, std::ostream& out);

// Answers caller lines from `in` as the engine would and shows why.
int RunExplain(const TalkcheckOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

// Types replies with speeds.dat and key.lst in virtual time and prints the
// speed and typo rates, one "name: value" line each. 0 when the files load.
int RunTyping(const TalkcheckOptions& options, std::ostream& out, std::ostream& err);

}  // namespace gabblebox::tools
