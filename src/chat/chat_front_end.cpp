#include "chat/chat_front_end.h"

#include "engine/opening_line.h"
#include "platform/pc_keys.h"

namespace gabblebox::chat {
namespace {

constexpr int kCallerColour = 14;

using platform::keys::kBackspace;
using platform::keys::kEnter;

}  // namespace

ChatFrontEnd::ChatFrontEnd(ChatPort& port, const platform::Clock& clock, platform::Random& random, ChatFlavour flavour)
    : port_(port), clock_(clock), random_(random), flavour_(std::move(flavour)) {}

ChatFrontEnd::~ChatFrontEnd() = default;

void ChatFrontEnd::Run(ChatStart start) {
  caller_log_name_ = flavour_.log_caller_by_name ? start.caller_name : "USER";
  DrawFrame(start);
  engine::EngineState& state = *files_.state;
  const engine::ResponseBase& base = *files_.base;
  conversation_ = std::make_unique<engine::Conversation>(state, base, random_, clock_, *this, files_.setup);

  const std::string opening = engine::ChooseOpeningLine(base, state, random_, start.opening);
  state.reply = opening;
  conversation_->TypeReply(opening);

  for (bool first = true;; first = false) {
    if (flavour_.idle_time_after_typing && (first || state.typing)) conversation_->RestartIdleTime();
    if (conversation_->IdleDue()) conversation_->IdlePrompt();
    KeyStep(conversation_->IdleDeadline());
  }
}

void ChatFrontEnd::DrawFrame(const ChatStart& start) {
  constexpr int kFrameColour = 15;
  constexpr int kBoardBannerRow = 11;
  constexpr int kBottomLineRow = 22;
  auto dotted = [](const DottedLineShape& shape) { return engine::DottedLine(shape.length, shape.dots); };
  port_.ClearScreen(static_cast<int>(random_.Below(5)));
  port_.ShowScreenFile("chat2.asc", 4);
  if (flavour_.blank_row_above_sysop_banner) port_.NewLine();
  port_.Banner(start.sysop_name);
  port_.NewLine();
  port_.Locate(kBoardBannerRow, 1);
  port_.Banner(start.board_name);
  port_.WriteLine(dotted(flavour_.board_upper_line), kFrameColour, true);
  port_.WriteLine(dotted(flavour_.board_lower_line), kFrameColour, true);
  port_.Banner(start.caller_name);
  port_.Locate(kBottomLineRow, 1);
  port_.WriteLine(dotted(flavour_.bottom_line), kFrameColour, false);
  port_.Locate(flavour_.row_after_frame, 1);
  port_.FrameDrawn();
}

void ChatFrontEnd::KeyStep(platform::MonoTime deadline) {
  if (HandleKeys()) return;
  if (clock_.Monotonic() >= deadline) return;
  port_.AwaitKeys(deadline);
  HandleKeys();
}

bool ChatFrontEnd::HandleKeys() {
  const KeyPoll poll = port_.NextKey();
  if (poll.caller_key.empty()) return poll.other_key;
  OnCallerKey(poll.caller_key);
  return true;
}

bool ChatFrontEnd::IsTextKey(const std::string& key) const {
  if (key.size() != 1) return false;
  const auto c = static_cast<unsigned char>(key[0]);
  if (key[0] == kEnter || key[0] == kBackspace) return true;
  return c >= 0x20 && (flavour_.high_characters_typed || c <= 0x7e);
}

void ChatFrontEnd::OnCallerKey(const std::string& key) {
  engine::Conversation& conversation = *conversation_;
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
    port_.AppendLog({"", caller_log_name_ + ": " + line});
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
