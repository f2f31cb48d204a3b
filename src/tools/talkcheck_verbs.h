#pragma once
// The verbs of talkcheck, the sysop's response-base tool. Each reads the
// files of options.dir and returns the exit status.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reply_codes.h"

namespace gabblebox::tools {

struct TalkcheckOptions {
  std::string dir = ".";
  std::optional<std::uint64_t> seed;
  long replies = 500;  // typing: how many replies to type
  // explain: the names and the time of day the replies' codes get.
  engine::ReplyNames names{"Mary", "Acme Board", "Sam"};
  std::optional<int> minute_of_day;  // --time HH:MM; explain: else the clock's
};

// Checks the response base as the door loads it; every problem one line
// "talk.dat:LINE: message", then one "OK:" or "FAILED:" summary. 0 when valid.
int RunCheck(const TalkcheckOptions& options, std::ostream& out);

// Answers caller lines from `in` as the engine would and shows why.
int RunExplain(const TalkcheckOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

// Answers each caller line of `file` (a chatlog.txt of the door or the
// console, or plain lines) alone in a fresh session and reports the share
// answered by a step written for it, then the lines that fell to a generic
// remark, a stock answer or a question of the engine's own, most frequent
// first. 0 when the base and the file can be read.
int RunCoverage(const TalkcheckOptions& options, const std::string& file, std::ostream& out, std::ostream& err);

// Answers the caller lines of `file` with fixed seeds and compares the
// replies with file.expected, printing each line whose reply changed; 1 when
// any changed or is new, 0 when none did. `update` writes file.expected with
// the replies of now (and returns 0).
int RunRegress(const TalkcheckOptions& options, const std::string& file, bool update, std::ostream& out,
               std::ostream& err);

// A caller's lines in a chat log (the door's "Name: line" and the
// console's "USER: line" entries), or every non-blank line of other text.
std::vector<std::string> CallerLinesOf(std::string_view text);

// Types replies with speeds.dat and key.lst in virtual time and prints the
// speed and typo rates, one "name: value" line each. 0 when the files load.
int RunTyping(const TalkcheckOptions& options, std::ostream& out, std::ostream& err);

}  // namespace gabblebox::tools
