// talkcheck [--dir DIR] [VERB] [--seed N] [--replies N]: options may stand
// before or after the verb. Verbs: (none) or "check", "explain",
// "coverage FILE", "typing".

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/talkcheck_verbs.h"

namespace {

int Usage() {
  std::cerr << "usage: talkcheck [--dir DIR] [check | explain [--seed N] | coverage FILE [--seed N] |"
               " typing [--seed N] [--replies N]]\n";
  return 2;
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
  std::string file;  // coverage's caller lines
  bool verb_seen = false;
  bool replies_seen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--dir" || arg == "--seed" || arg == "--replies") {
      if (i + 1 >= argc) return Usage();
      const std::string_view value = argv[++i];
      if (arg == "--dir") {
        options.dir = value;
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
    } else if (!verb_seen && arg == "coverage") {
      if (i + 1 >= argc) return Usage();
      verb = arg;
      verb_seen = true;
      file = argv[++i];
    } else {
      return Usage();
    }
  }
  if (options.dir.empty()) options.dir = ".";
  if (verb == "typing") return RunTyping(options, std::cout, std::cerr);
  if (replies_seen) return Usage();
  if (verb == "explain") return RunExplain(options, std::cin, std::cout, std::cerr);
  if (verb == "coverage") return RunCoverage(options, file, std::cout, std::cerr);
  if (options.seed) return Usage();
  return RunCheck(options, std::cout);
}
