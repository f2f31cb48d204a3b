#include "engine/chat_log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/failure.h"
#include "platform/files.h"

namespace gabblebox::engine {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Copies the whole log to `old_path`, replacing the copy kept last time, in
// one step (a half-written copy never stands in for the old one). False when
// the copy cannot be made.
bool KeepOldGeneration(const std::string& path, const std::string& old_path) {
  const auto bytes = platform::ReadWholeFile(path);
  if (!bytes) return false;
  try {
    platform::WriteFileAtomically(old_path, *bytes);
  } catch (const platform::Failure&) {
    return false;
  }
  return true;
}

}  // namespace

std::string OldLogPath(const std::string& path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (has_extension ? path.substr(0, dot) : path) + ".old";
}

ChatLog::ChatLog(const std::string& path, double limit) : file_(path) {
  platform::AppendFile::Lock lock(file_);
  std::uint64_t size = file_.Size();
  // At the limit the full log is kept as the one older generation before it
  // is begun afresh; should the copy fail, the log goes on growing rather
  // than lose the sysop's history.
  if (size > 0 && static_cast<double>(size) >= limit && KeepOldGeneration(path, OldLogPath(path))) {
    file_.Truncate();
    size = 0;
  }
  if (size == 0) {
    const std::string indent(34, ' ');
    Append({indent + "Gabblebox Chatlog", indent + "By Pemberwick", " "});
  }
}

void ChatLog::Append(std::initializer_list<std::string_view> lines) {
  std::string entry;
  for (std::string_view line : lines) {
    entry += line;
    entry += kLineEnd;
  }
  file_.Append(entry);
}

double NumericValue(std::string_view text) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return 0;
  // Sign, digits, a decimal part and an exponent: the longest prefix that is
  // a plain decimal number ("5000 bytes" is 5000; "inf" or "0x10" are not
  // numbers here, whatever strtod would make of them).
  const std::size_t start = i;
  if (text[i] == '+' || text[i] == '-') ++i;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return 0;
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() > 0) end = i;
  }
  return std::strtod(std::string(text.substr(start, end - start)).c_str(), nullptr);
}

std::string LogTime(const platform::WallTime& now) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour % 100, now.minute % 100, now.second % 100);
  return text;
}

std::string LogDate(const platform::WallTime& now) {
  char text[24];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month % 100, now.day % 100, now.year % 10000);
  return text;
}

std::string TerminationLine(std::string_view who, const platform::WallTime& now, std::string_view reason,
                            std::string_view close) {
  std::string line = "((((( " + std::string(who) + " TERMINATED FROM GABBLEBOX AT " + LogTime(now);
  if (!reason.empty()) line += ", " + std::string(reason);
  return line + std::string(close);
}

std::string SessionStartLine(const platform::WallTime& now) {
  return " ***** NEW USER ENTERED ON " + LogDate(now) + " AT " + LogTime(now) + " GABBLEBOX *****";
}

}  // namespace gabblebox::engine
