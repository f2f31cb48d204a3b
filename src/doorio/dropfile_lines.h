#pragma once
// A text drop file as the board wrote it, for the write-back: each line with
// its own line end, and whatever follows the text (a Ctrl-Z and after). A
// writer puts in the lines the session changed; every other line goes back
// byte for byte, so the board reads its own file as it left it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gabblebox::doorio {

class DropFileLines {
 public:
  // The lines as SplitLines finds them (CR LF, LF or a lone CR; the text
  // ends at a Ctrl-Z), with the bytes that ended each.
  explicit DropFileLines(std::string_view bytes);

  std::size_t size() const { return lines_.size(); }
  // Line n (1-based) without its line end; empty past the end.
  const std::string& Line(std::size_t n) const;

  // Line n is `text` when `changed`; otherwise it stays as the board wrote
  // it. A line past the file's end is always `text`: lines are added up to n
  // (empty ones between), ended as the file ends its lines (CR LF when it
  // shows none).
  void Put(std::size_t n, bool changed, std::string text);
  // Line n as it is, added (empty) when the file is shorter.
  void Keep(std::size_t n) { Put(n, false, Line(n)); }

  std::string Bytes() const;

 private:
  struct BoardLine {
    std::string text;
    std::string end;  // "\r\n", "\n", "\r", or empty for a last line without one
  };
  std::vector<BoardLine> lines_;
  std::string line_end_ = "\r\n";  // the file's own, for added lines
  std::string tail_;               // from the Ctrl-Z on
};

}  // namespace gabblebox::doorio
