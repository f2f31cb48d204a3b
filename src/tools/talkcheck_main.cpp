// talkcheck [--dir DIR] [VERB] [--seed N] [--replies N] [--caller NAME]
// [--board NAME] [--sysop NAME] [--time HH:MM]: options may stand
// before or after the verb. Verbs: (none) or "check", "explain",
// "coverage FILE", "regress FILE [--update]", "typing".

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "tools/talkcheck_verbs.h"

namespace {

int Usage(std::ostream& out = std::cerr) {
  out << "usage: talkcheck [--dir DIR] [check | explain [--seed N] [--caller NAME] [--board NAME]"
         " [--sysop NAME] [--time HH:MM] | coverage FILE [--seed N] | regress FILE [--update] [--seed N]"
         " [--caller NAME] [--board NAME] [--sysop NAME] [--time HH:MM] | typing [--seed N] [--replies N]]\n";
  return 2;
}

// "HH:MM" (00:00 to 23:59) as minutes since midnight.
std::optional<int> ParseTimeOfDay(std::string_view text) {
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  for (const std::size_t k : {0, 1, 3, 4}) {
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  }
  const int hour = (text[0] - '0') * 10 + (text[1] - '0');
  const int minute = (text[3] - '0') * 10 + (text[4] - '0');
  if (hour > 23 || minute > 59) return std::nullopt;
  return hour * 60 + minute;
}

bool ParseNumber(std::string_view text, std::uint64_t& seed) {
  if (text.empty() || text.size() > 19) return false;
  seed = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    seed = seed * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gabblebox::tools;
  TalkcheckOptions options;
  std::string verb = "check";
  std::string file;  // coverage's and regress's caller lines
  bool verb_seen = false;
  bool replies_seen = false;
  bool names_seen = false;  // explain's and regress's names and time
  bool dir_seen = false;
  bool update = false;      // regress --update
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      std::cout << "Checks talk.dat (and speeds.dat and key.lst) as the door loads them, answers\n"
                   "lines from standard input as the engine would (explain), measures what share\n"
                   "of a chat log's lines the base answers (coverage), which replies an edit\n"
                   "changed in a file of caller lines (regress) and how speeds.dat types\n"
                   "(typing). DIR defaults to the current directory, or its data subdirectory\n"
                   "when only that holds talk.dat.\n";
      return 0;
    }
    if (arg == "--version") {
      std::cout << "talkcheck (Gabblebox) " GABBLEBOX_VERSION "\n";
      return 0;
    }
    if (arg == "--dir" || arg == "--seed" || arg == "--replies" || arg == "--caller" || arg == "--board" ||
        arg == "--sysop" || arg == "--time") {
      if (i + 1 >= argc) return Usage();
      const std::string_view value = argv[++i];
      if (arg == "--caller" || arg == "--board" || arg == "--sysop") {
        // As the door makes them from the drop file and its configuration.
        const auto& n = options.names;
        options.names = gabblebox::engine::MakeReplyNames(arg == "--caller" ? value : n.caller,
                                                          arg == "--board" ? value : n.board,
                                                          arg == "--sysop" ? value : n.sysop);
        names_seen = true;
      } else if (arg == "--time") {
        options.minute_of_day = ParseTimeOfDay(value);
        if (!options.minute_of_day) return Usage();
        names_seen = true;
      } else if (arg == "--dir") {
        options.dir = value;
        dir_seen = true;
      } else {
        std::uint64_t number = 0;
        if (!ParseNumber(value, number)) return Usage();
        if (arg == "--seed") {
          options.seed = number;
        } else {
          if (number < 1 || number > 10000000) return Usage();
          options.replies = static_cast<long>(number);
          replies_seen = true;
        }
      }
    } else if (!verb_seen && (arg == "check" || arg == "explain" || arg == "typing")) {
      verb = arg;
      verb_seen = true;
    } else if (arg == "--update") {
      update = true;
    } else if (!verb_seen && (arg == "coverage" || arg == "regress")) {
      if (i + 1 >= argc) return Usage();
      verb = arg;
      verb_seen = true;
      file = argv[++i];
    } else {
      return Usage();
    }
  }
  // Without --dir, the base is found as talk finds its files: here, else in
  // the data subdirectory of a door directory.
  if (!dir_seen || options.dir.empty()) {
    const bool here = gabblebox::platform::PathExists(gabblebox::platform::FileInAnyCase("talk.dat"));
    options.dir = !here && gabblebox::platform::PathExists(gabblebox::platform::FileInAnyCase("data/talk.dat")) ? "data" : ".";
  }
  // The names and the time are for the verbs that show replies.
  if (names_seen && verb != "explain" && verb != "regress") return Usage();
  if (verb == "typing") return RunTyping(options, std::cout, std::cerr);
  if (replies_seen) return Usage();
  if (update && verb != "regress") return Usage();
  if (verb == "regress") return RunRegress(options, file, update, std::cout, std::cerr);
  if (verb == "explain") return RunExplain(options, std::cin, std::cout, std::cerr);
  if (verb == "coverage") return RunCoverage(options, file, std::cout, std::cerr);
  if (options.seed) return Usage();
  return RunCheck(options, std::cout);
}
