#include "engine/item_reader.h"

#include <algorithm>
#include <cstring>

namespace gabblebox::engine {
namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

int LineEndsIn(std::string_view text) {
  int ends = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++ends;
    else if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) ++ends;
  }
  return ends;
}

}  // namespace

// After an item: a comma or one line end (CR LF, LF or CR) belongs to it.
// After a closing quote, anything up to that delimiter is dropped.
void ItemReader::ConsumeDelimiter() {
  const std::size_t n = bytes_.size();
  while (pos_ < n && bytes_[pos_] != ',' && !IsLineEnd(bytes_[pos_])) ++pos_;
  if (pos_ >= n) return;
  const char c = bytes_[pos_++];
  if (c == '\r') {
    if (pos_ < n && bytes_[pos_] == '\n') ++pos_;
    ++line_;
  } else if (c == '\n') {
    ++line_;
  }
}

bool ItemReader::Next(Item& item) {
  const std::size_t n = bytes_.size();
  const char* data = bytes_.data();
  while (pos_ < n) {
    const char c = data[pos_];
    if (c == ' ') {
      ++pos_;
    } else if (c == '\n') {
      ++pos_;
      ++line_;
    } else if (c == '\r') {
      ++pos_;
      if (pos_ >= n || data[pos_] != '\n') ++line_;
    } else {
      break;
    }
  }
  if (pos_ >= n) return false;
  item.line = line_;
  if (data[pos_] == '"') {
    const std::size_t start = pos_ + 1;
    const void* quote = start < n ? std::memchr(data + start, '"', n - start) : nullptr;
    const std::size_t end = quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - data) : n;
    item.text = bytes_.substr(start, end - start);
    line_ += LineEndsIn(item.text);
    pos_ = quote ? end + 1 : n;
    ConsumeDelimiter();
  } else {
    const std::size_t start = pos_;
    while (pos_ < n && data[pos_] != ',' && data[pos_] != '\r' && data[pos_] != '\n') ++pos_;
    std::size_t end = pos_;
    while (end > start && data[end - 1] == ' ') --end;
    item.text = bytes_.substr(start, end - start);
    ConsumeDelimiter();
  }
  item.next = pos_;
  return true;
}

int LineAt(std::string_view bytes, std::size_t offset) {
  if (offset > bytes.size()) offset = bytes.size();
  int line = 1 + LineEndsIn(bytes.substr(0, offset));
  // A CR LF split by the offset counted its CR; the LF will not count again.
  if (offset > 0 && offset < bytes.size() && bytes[offset - 1] == '\r' && bytes[offset] == '\n') --line;
  return line;
}

std::vector<int> LinesAt(std::string_view bytes, const std::vector<std::size_t>& offsets) {
  std::vector<std::size_t> order(offsets.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
  std::vector<int> lines(offsets.size());
  std::size_t at = 0;
  int line = 1;
  for (const std::size_t k : order) {
    const std::size_t target = std::min(offsets[k], bytes.size());
    // A CR counts where no LF follows it; the LF of a CR LF counts instead.
    for (; at < target; ++at) {
      const char c = bytes[at];
      if (c == '\n' || (c == '\r' && (at + 1 == bytes.size() || bytes[at + 1] != '\n'))) ++line;
    }
    lines[k] = line;
  }
  return lines;
}

long ItemNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < 1000000000L) value = value * 10 + (text[i] - '0');
  }
  if (value > 1000000000L) value = 1000000000L;
  return negative ? -value : value;
}

bool IsWholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits) return false;
  while (i < text.size() && text[i] == ' ') ++i;
  return i == text.size();
}

}  // namespace gabblebox::engine
