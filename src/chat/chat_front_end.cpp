#include "chat/chat_front_end.h"

#include "engine/opening_line.h"
#include "platform/pc_keys.h"

namespace gabblebox::chat {
namespace {

constexpr int kCallerColour = 14;

using platform::keys::kBackspace;
using platform::keys::kEnter;

}  // namespace

bool ChatFrontEnd::IsTextKey(const std::string& key) const {
  if (key.size() != 1) return false;
  const auto c = static_cast<unsigned char>(key[0]);
  if (key[0] == kEnter || key[0] == kBackspace) return true;
  return c >= 0x20 && (flavour_.high_characters_typed || c <= 0x7e);
}

void ChatFrontEnd::OnCallerKey(const std::string& key, engine::Conversation& conversation,
                               std::string_view caller_name) {
  const bool text = IsTextKey(key);
  if (!text && !flavour_.stray_keys_are_typing) return;
  engine::CallerWindow& w = window_;
  const bool enter = key[0] == kEnter;
  if (enter && w.line.empty()) {
    conversation.OnCallerKey(engine::CallerKeyKind::kEnterOnEmptyLine);
    BreakCallerLine();
    return;
  }
  conversation.OnCallerKey(enter ? engine::CallerKeyKind::kEnter : engine::CallerKeyKind::kKey);
  port_.Locate(w.row, w.column);
  if (key[0] == kBackspace) {
    if (w.column > 1) {
      --w.column;
      if (!w.line.empty()) w.line.pop_back();
      port_.Rubout(w.row, w.column);
    }
    return;
  }
  if (enter) {
    BreakCallerLine();
    const std::string line = std::move(w.line);
    w.line.clear();
    const std::string who = flavour_.log_caller_by_name ? std::string(caller_name) : std::string("USER");
    port_.AppendLog({"", who + ": " + line});
    conversation.OnCallerLine(engine::UpperAscii(line));
    return;
  }
  if (!text) return;  // a stray key types nothing
  port_.Type(key, kCallerColour);
  ++w.column;
  w.line += key;
  if (w.column == flavour_.caller_wrap_column) WrapCallerRow();
}

void ChatFrontEnd::BreakCallerLine() {
  engine::CallerWindow& w = window_;
  if (w.BreakRow()) ScrollCallerWindow();
  port_.Locate(w.row, w.column);
}

void ChatFrontEnd::WrapCallerRow() {
  engine::CallerWindow& w = window_;
  // The unfinished word leaves the full row and goes on at the next.
  const std::string word = w.UnfinishedWord();
  if (!word.empty()) {
    port_.Locate(w.row, w.column - static_cast<int>(word.size()));
    port_.Type(std::string(word.size(), ' '), kCallerColour);
  }
  if (w.BreakRow(word.size())) ScrollCallerWindow();
  port_.Locate(w.row, 1);
  if (!word.empty()) port_.Type(word, kCallerColour);
}

void ChatFrontEnd::ScrollCallerWindow() {
  engine::CallerWindow& w = window_;
  w.Scroll();
  // Within the 80 columns: one more would wrap onto the row below.
  const std::string blanks(80, ' ');
  for (int row = engine::CallerWindow::kFirstRow; row <= engine::CallerWindow::kLastRow; ++row) {
    port_.Locate(row, 1);
    port_.Type(blanks, kCallerColour);
  }
  for (int row = engine::CallerWindow::kFirstRow; row < w.row; ++row) {
    port_.Locate(row, 1);
    port_.Type(w.RowText(row), kCallerColour);
  }
}

}  // namespace gabblebox::chat
