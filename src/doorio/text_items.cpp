#include "doorio/text_items.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace gabblebox::doorio {

std::vector<std::string> SplitLines(std::string_view bytes) {
  const auto eof = bytes.find('\x1a');
  if (eof != std::string_view::npos) bytes = bytes.substr(0, eof);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(bytes.substr(start, i - start));
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

const std::string& LineAt(const std::vector<std::string>& lines, std::size_t n) {
  static const std::string empty;
  return n >= 1 && n <= lines.size() ? lines[n - 1] : empty;
}

std::string Item(std::string_view line) {
  const auto first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  line.remove_prefix(first);
  if (line.front() == '"') {
    line.remove_prefix(1);
    return std::string(line.substr(0, line.find('"')));
  }
  line = line.substr(0, line.find(','));
  const auto last = line.find_last_not_of(' ');
  return std::string(line.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

double NumberValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool digits = false;
  auto take_digits = [&] {
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      number += text[i++];
      digits = true;
    }
  };
  take_digits();
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    take_digits();
  }
  if (!digits) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string exponent = "e";
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    const std::size_t exponent_digits = j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) exponent += text[j++];
    if (j > exponent_digits) number += exponent;
  }
  const double v = std::strtod(number.c_str(), nullptr);
  return std::isfinite(v) ? v : 0;
}

double ItemNumber(std::string_view line) { return NumberValue(Item(line)); }

namespace {

template <typename Int>
Int ClampRounded(double v) {
  if (!std::isfinite(v)) return 0;
  const double r = std::nearbyint(v);
  if (r <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (r >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(r);
}

}  // namespace

std::int16_t ToInt16(double v) { return ClampRounded<std::int16_t>(v); }
std::int32_t ToInt32(double v) { return ClampRounded<std::int32_t>(v); }

float ToReal32(double v) {
  if (!std::isfinite(v)) return 0;
  constexpr double max = std::numeric_limits<float>::max();
  return static_cast<float>(v < -max ? -max : v > max ? max : v);
}

std::string NumberText(double v, int significant_digits) {
  if (!std::isfinite(v)) v = 0;
  char buffer[64];
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    // Whole numbers are most of what is shown (every status line has one):
    // the integer conversion gives the same digits without the float printer.
    const auto whole = static_cast<long long>(std::fabs(v));
    *std::to_chars(buffer, buffer + sizeof buffer - 1, whole).ptr = '\0';
  } else {
    std::snprintf(buffer, sizeof buffer, "%.*g", significant_digits, std::fabs(v));
  }
  std::string digits = buffer;
  if (digits.rfind("0.", 0) == 0) digits.erase(0, 1);  // BASIC prints .5, not 0.5
  return (v < 0 ? "-" : " ") + digits;
}

std::string FormatNumber(double v, int significant_digits) {
  return NumberText(v, significant_digits) + " ";
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string TrimBlanksAndNuls(std::string_view s) {
  const auto end = s.find_last_not_of(std::string_view(" \0", 2));
  return std::string(s.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

}  // namespace gabblebox::doorio
