#include "engine/reply_codes.h"

#include <array>
#include <utility>

namespace gabblebox::engine {
namespace {

constexpr std::array<std::string_view, 4> kCodes = {"{CALLER}", "{BOARD}", "{SYSOP}", "{DAYPART}"};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The first word, its first letter (and one after "'", "-" or ".") capital
// and the others small.
std::string FirstNameCased(std::string_view name) {
  name = Trimmed(name);
  std::string word(name.substr(0, name.find(' ')));
  for (std::size_t i = 0; i < word.size(); ++i) {
    char& c = word[i];
    const bool starts = i == 0 || word[i - 1] == '\'' || word[i - 1] == '-' || word[i - 1] == '.';
    if (starts && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!starts && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return word;
}

}  // namespace

ReplyNames MakeReplyNames(std::string_view caller_name, std::string_view board_name,
                          std::string_view sysop_first_name) {
  ReplyNames names;
  if (std::string caller = FirstNameCased(caller_name); !caller.empty()) names.caller = std::move(caller);
  if (const std::string_view board = Trimmed(board_name); !board.empty()) names.board = board;
  if (std::string sysop = FirstNameCased(sysop_first_name); !sysop.empty()) names.sysop = std::move(sysop);
  return names;
}

std::string_view DayPart(int hour) {
  if (hour >= 5 && hour < 12) return "morning";
  if (hour >= 12 && hour < 18) return "afternoon";
  if (hour >= 18 && hour < 22) return "evening";
  return "night";
}

std::string SubstituteReplyCodes(std::string_view reply, const ReplyNames& names, const platform::WallTime& now,
                                 std::vector<bool>* literal) {
  std::string out;
  if (literal) literal->clear();
  auto put = [&](std::string_view text, bool is_literal) {
    out += text;
    if (literal) literal->resize(out.size(), is_literal);
  };
  for (std::size_t i = 0; i < reply.size();) {
    if (reply[i] != '{') {
      put(reply.substr(i, 1), false);
      ++i;
      continue;
    }
    if (reply.substr(i, 2) == "{{") {
      put("{", true);
      i += 2;
      continue;
    }
    const std::string_view rest = reply.substr(i);
    std::string_view value;
    std::size_t code_size = 0;
    for (std::size_t k = 0; k < kCodes.size() && code_size == 0; ++k) {
      if (rest.substr(0, kCodes[k].size()) != kCodes[k]) continue;
      code_size = kCodes[k].size();
      switch (k) {
        case 0: value = names.caller; break;
        case 1: value = names.board; break;
        case 2: value = names.sysop; break;
        default: value = DayPart(now.hour); break;
      }
    }
    if (code_size == 0) {
      put("{", false);
      ++i;
      continue;
    }
    put(value, true);
    i += code_size;
  }
  return out;
}

std::string WithoutReplyCodes(std::string_view text) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '{') out += '{';
  }
  return out;
}

std::vector<std::string> UnknownReplyCodes(std::string_view item) {
  std::vector<std::string> unknown;
  for (std::size_t i = item.find('{'); i != std::string_view::npos; i = item.find('{', i)) {
    if (item.substr(i, 2) == "{{") {
      i += 2;
      continue;
    }
    // A code-like "{Word}": letters only between the braces.
    std::size_t end = i + 1;
    while (end < item.size() && ((item[end] >= 'A' && item[end] <= 'Z') || (item[end] >= 'a' && item[end] <= 'z')))
      ++end;
    if (end < item.size() && item[end] == '}' && end > i + 1) {
      const std::string_view code = item.substr(i, end - i + 1);
      bool known = false;
      for (const std::string_view k : kCodes) known = known || code == k;
      if (!known) unknown.emplace_back(code);
    }
    i = end;
  }
  return unknown;
}

}  // namespace gabblebox::engine
