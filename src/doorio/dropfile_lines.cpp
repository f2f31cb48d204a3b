#include "doorio/dropfile_lines.h"

namespace gabblebox::doorio {

DropFileLines::DropFileLines(std::string_view bytes) {
  const auto eof = bytes.find('\x1a');
  if (eof != std::string_view::npos) {
    tail_ = std::string(bytes.substr(eof));
    bytes = bytes.substr(0, eof);
  }
  bool end_seen = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') continue;
    const std::size_t end_length = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
    BoardLine line{std::string(bytes.substr(start, i - start)), std::string(bytes.substr(i, end_length))};
    if (!end_seen) {
      line_end_ = line.end;
      end_seen = true;
    }
    lines_.push_back(std::move(line));
    i += end_length - 1;
    start = i + 1;
  }
  if (start < bytes.size()) lines_.push_back({std::string(bytes.substr(start)), ""});
}

const std::string& DropFileLines::Line(std::size_t n) const {
  static const std::string empty;
  return n >= 1 && n <= lines_.size() ? lines_[n - 1].text : empty;
}

void DropFileLines::Put(std::size_t n, bool changed, std::string text) {
  if (n == 0) return;
  if (n <= lines_.size()) {
    if (changed) lines_[n - 1].text = std::move(text);
    return;
  }
  // A last line without a line end gets one before lines follow it.
  if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = line_end_;
  while (lines_.size() + 1 < n) lines_.push_back({"", line_end_});
  lines_.push_back({std::move(text), line_end_});
}

std::string DropFileLines::Bytes() const {
  std::string out;
  for (const BoardLine& line : lines_) {
    out += line.text;
    out += line.end;
  }
  return out + tail_;
}

}  // namespace gabblebox::doorio
