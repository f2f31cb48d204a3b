// EndRow: a finished row of the upper window is stored, logged and left;
// after the sixth row the window scrolls, keeping its last three rows. A row
// that fills up is broken at its last blank (WrapRow), and a row is handed
// over when the sysop breaks in or leaves.

#include "engine/conversation.h"
#include "engine/word_wrap.h"

namespace gabblebox::engine {
namespace {
constexpr int kRowAfterScroll = 8;
// A row is cleared within the screen's 80 columns: one blank more would wrap
// onto the row below the window (the board's banner).
constexpr std::size_t kRowWidth = 80;
}  // namespace

void Conversation::EndRow() {
  EngineState& st = state_;
  UpperWindow& up = st.upper;
  if (up.row >= UpperWindow::kFirstRow && up.row <= UpperWindow::kLastRow) up.RowText(up.row) = up.current;
  LogRow();
  up.ClearCurrent();
  if (!st.reply.empty()) {
    ++up.row;
    up.column = 1;
  }
  if (up.row > UpperWindow::kLastRow) {
    up.row = kRowAfterScroll;
    const std::string blank(kRowWidth, ' ');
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

void Conversation::LogRow() {
  // A row with nothing on it (ended before anything was typed there) is no
  // entry: the log holds what the screen shows.
  const UpperWindow& up = state_.upper;
  if (setup_.flavour.reply_logging != ReplyLogging::kRowAtEndRow) return;
  const std::string text = up.LogText();
  const std::string_view shown = LoggedRow(text);
  if (!shown.empty()) surface_.AppendChatLog(up.LogPrefix() + std::string(shown));
}

void Conversation::EndTypedRow() {
  if (!state_.upper.current.empty()) EndRow();
}

void Conversation::WrapRow() {
  UpperWindow& up = state_.upper;
  const std::size_t keep = WrapCut(up.current);
  const std::string word = up.current.substr(keep);
  const std::vector<bool> secret(up.secret.begin() + static_cast<std::ptrdiff_t>(std::min(keep, up.secret.size())),
                                 up.secret.end());
  const UpperWindow::Voice voice = up.voice;
  if (!word.empty()) {
    // The unfinished word leaves this row...
    up.column -= static_cast<int>(word.size());
    surface_.Locate(up.row, up.column);
    surface_.Write(std::string(word.size(), ' '), kReplyColour);
    up.current.resize(keep);
    up.secret.resize(std::min(keep, up.secret.size()));
  }
  EndRow();
  // ... and goes on at the start of the next.
  for (std::size_t i = 0; i < word.size(); ++i) {
    surface_.Locate(up.row, up.column);
    up.Append(word[i], i < secret.size() && secret[i], voice);
    surface_.WriteChar(word[i], kReplyColour);
    ++up.column;
  }
}

void Conversation::HandOverRow() {
  // The reply in progress stops at its next wait (Pause sees the sysop in
  // the chat); its row is ended here, so that the log has what it typed
  // under its own name and the sysop begins a row of his own. Likewise the
  // sysop's unfinished row when he leaves.
  EndTypedRow();
}

}  // namespace gabblebox::engine
