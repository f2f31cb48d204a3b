#include "doorio/door_utility.h"

#include <algorithm>
#include <chrono>

#include "doorio/text_items.h"
#include "platform/files.h"

namespace gabblebox::doorio {
namespace {

bool IsSmall(char c) { return c >= 'a' && c <= 'z'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
char ToCapital(char c) { return IsSmall(c) ? static_cast<char>(c - 'a' + 'A') : c; }
char ToSmall(char c) { return IsCapital(c) ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), ToSmall);
  return out;
}

std::string_view WithoutLeadingBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

std::string_view WithoutTrailingBlanks(std::string_view s) {
  const auto last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

bool Starts(std::string_view command, std::string_view word) { return command.substr(0, word.size()) == word; }

}  // namespace

int DayOfWeek(const platform::WallTime& date) {
  using namespace std::chrono;
  const year_month_day ymd{year{date.year}, month{static_cast<unsigned>(date.month)},
                           day{static_cast<unsigned>(date.day)}};
  return static_cast<int>(weekday{sys_days{ymd}}.c_encoding()) + 1;  // c_encoding: 0 = Sunday
}

std::string NameCase(std::string_view text) {
  std::string out(WithoutTrailingBlanks(WithoutLeadingBlanks(text)));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const bool starts_word = i == 0 || out[i - 1] == '.' || out[i - 1] == '\'' || out[i - 1] == ' ';
    out[i] = starts_word ? ToCapital(out[i]) : ToSmall(out[i]);
  }
  return out;
}

std::string CodeText(std::string_view text, std::string_view key) {
  if (key.empty()) return std::string(text);
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned mixed = static_cast<unsigned char>(out[i]) ^ static_cast<unsigned char>(key[i % key.size()]);
    out[i] = static_cast<char>(static_cast<unsigned char>(mixed - 128));
  }
  return out;
}

void DoorUtility(std::string& command, const std::string& argument, std::string& result,
                 const UtilityContext& context) {
  command = UpperAscii(command);
  const std::string_view c = command;
  if (Starts(c, "REVERSECHAR")) {
    result.assign(argument.rbegin(), argument.rend());
  } else if (Starts(c, "REVERSEBIT")) {
    result = argument;
    for (char& b : result) b = static_cast<char>(static_cast<unsigned char>(b) ^ 0xFF);
  } else if (Starts(c, "LTRI")) {
    result = WithoutLeadingBlanks(argument);
  } else if (Starts(c, "RTRI")) {
    result = WithoutTrailingBlanks(argument);
  } else if (Starts(c, "UPPE")) {
    result = UpperAscii(argument);
  } else if (Starts(c, "LOWE")) {
    result = LowerAscii(argument);
  } else if (Starts(c, "DAYO")) {
    result = " " + std::to_string(DayOfWeek(context.clock.Now()));
  } else if (Starts(c, "MORE")) {
    result = context.prompts.MorePrompt();
  } else if (Starts(c, "PRES")) {
    context.prompts.PressAnyKeyPrompt();
  } else if (Starts(c, "EXIS")) {
    result = platform::PathExists(argument) ? "Y" : "N";
  } else if (Starts(c, "NAME")) {
    if (!argument.empty()) result = NameCase(argument);
  } else if (Starts(c, "CODE")) {
    result = CodeText(argument, context.code_key);
  }
}

}  // namespace gabblebox::doorio
