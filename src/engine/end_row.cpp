// EndRow: a finished row of the upper window is stored, logged and left;
// after the sixth row the window scrolls, keeping its last three rows.

#include "engine/conversation.h"

namespace gabblebox::engine {
namespace {
constexpr int kRowAfterScroll = 8;
}  // namespace

void Conversation::EndRow() {
  EngineState& st = state_;
  UpperWindow& up = st.upper;
  if (up.row >= UpperWindow::kFirstRow && up.row <= UpperWindow::kLastRow) up.RowText(up.row) = up.current;
  if (setup_.flavour.reply_logging == ReplyLogging::kRowAtEndRow) {
    surface_.AppendChatLog((SysopInChat() ? "SYSOP: " : "COMPUTER: ") + up.LogText());
  }
  up.ClearCurrent();
  if (!st.reply.empty()) {
    ++up.row;
    up.column = 1;
  }
  if (up.row > UpperWindow::kLastRow) {
    up.row = kRowAfterScroll;
    const std::string blank(static_cast<std::size_t>(setup_.flavour.blank_row_length), ' ');
    for (int r = UpperWindow::kFirstRow; r <= UpperWindow::kLastRow; ++r) {
      surface_.Locate(r, 1);
      surface_.Write(blank, kReplyColour);
    }
    for (int from = UpperWindow::kLastRow; from >= kRowAfterScroll; --from) {
      const int to = from - (kRowAfterScroll - UpperWindow::kFirstRow);
      up.RowText(to) = up.RowText(from);
      surface_.Locate(to, 1);
      surface_.Write(up.RowText(to), kReplyColour);
    }
  }
  surface_.Locate(up.row, up.column);
}

}  // namespace gabblebox::engine
