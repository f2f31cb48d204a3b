// The console program's chat screen: the banners and dotted lines, the
// opening line, the chat loop and the caller's keys.

#include "console/console_chat_surface.h"
#include "console/console_program.h"
#include "engine/opening_line.h"

namespace gabblebox::console {
namespace {

constexpr int kCallerColour = 14;
// A caller's row is broken when the column reaches this.
constexpr int kCallerWrapColumn = 80;

}  // namespace

void ConsoleProgram::ChatScreen() {
  banner_phase = static_cast<int>(random.Below(5));
  screen.Clear();
  next_row = 1;
  shimmer_offset = 4;
  DrawScreenFile("chat2.asc", 4);
  screen.Print("", true);
  ConsoleBanner(settings.sysop_name);
  screen.Print("", true);
  screen.Locate(11, std::nullopt);
  ConsoleBanner(settings.board_name);
  screen.Colour(15, std::nullopt);
  screen.Print(engine::DottedLine(71, {1, 22, 34, 48, 51, 64, 71}), true);
  screen.Colour(15, std::nullopt);
  screen.Print(engine::DottedLine(61, {10, 23, 37, 61}), true);
  ConsoleBanner(settings.caller_name);
  screen.Locate(21, std::nullopt);
  screen.Colour(15, std::nullopt);
  screen.Print(engine::DottedLine(78, {12, 20, 33, 49, 75}), true);
  screen.Locate(1, std::nullopt);

  engine::EngineState& state = *engine_state;
  surface = std::make_unique<ConsoleChatSurface>(*this);
  conversation = std::make_unique<engine::Conversation>(state, *base, random, clock, *surface, conversation_setup);

  // The opening line, chosen as the door program chooses it.
  const std::string opening =
      engine::ChooseOpeningLine(*base, state, random, {came_by_feedback, came_by_emergency, page_reason});
  state.reply = opening;
  conversation->TypeReply(opening);

  for (bool first = true;; first = false) {
    if (first || state.typing) state.last_activity = clock.Monotonic();
    if (conversation->IdleDue()) conversation->IdlePrompt();
    ChatKeyStep(conversation->IdleDeadline());
  }
}

void ConsoleProgram::ChatKeyStep(platform::MonoTime deadline) {
  if (HandleCallerKeys()) return;
  if (clock.Monotonic() >= deadline) return;
  AwaitKey(deadline);
  HandleCallerKeys();
}

bool ConsoleProgram::HandleCallerKeys() {
  engine::EngineState& state = *engine_state;
  screen.Colour(kCallerColour, std::nullopt);
  const std::string key = Key();
  if (key.empty()) return false;
  state.key_typed = key[0] != '\r';
  engine::CallerWindow& w = caller_window;
  if (key[0] == '\r' && w.line.empty()) {
    BreakCallerLine();
    return true;
  }
  state.last_activity = clock.Monotonic();
  state.idle_prompts = 0;
  screen.Locate(w.row, w.column);
  if (key[0] == '\b') {
    if (w.column > 1) {
      --w.column;
      if (!w.line.empty()) w.line.pop_back();
      screen.Locate(std::nullopt, w.column);
      screen.Print(" ", false);
      screen.Locate(std::nullopt, w.column);
    }
    return true;
  }
  if (key[0] == '\r') {
    state.key_typed = false;
    state.line_entered = true;
    BreakCallerLine();
    const std::string line = std::move(w.line);
    w.line.clear();
    AppendLog({"", "USER: " + line});
    conversation->OnCallerLine(engine::UpperAscii(line));
    return true;
  }
  const auto c = static_cast<unsigned char>(key[0]);
  if (key.size() != 1 || c < 32 || c > 126) return true;  // extended keys and control bytes mean nothing
  screen.Print(key, false);
  ++w.column;
  w.line += key;
  if (w.column == kCallerWrapColumn) WrapCallerRow();
  return true;
}

void ConsoleProgram::WrapCallerRow() {
  engine::CallerWindow& w = caller_window;
  // The unfinished word leaves the full row and goes on at the next.
  const std::string word = w.UnfinishedWord();
  if (!word.empty()) {
    screen.Locate(w.row, w.column - static_cast<int>(word.size()));
    screen.Print(std::string(word.size(), ' '), false);
  }
  if (w.BreakRow(word.size())) ScrollCallerWindow();
  screen.Colour(kCallerColour, std::nullopt);
  screen.Locate(w.row, 1);
  if (!word.empty()) screen.Print(word, false);
}

void ConsoleProgram::BreakCallerLine() {
  engine::CallerWindow& w = caller_window;
  if (w.BreakRow()) ScrollCallerWindow();
  screen.Locate(w.row, w.column);
}

void ConsoleProgram::ScrollCallerWindow() {
  engine::CallerWindow& w = caller_window;
  w.Scroll();
  const std::string blanks(80, ' ');
  screen.Colour(kCallerColour, 0);
  for (int row = engine::CallerWindow::kFirstRow; row <= engine::CallerWindow::kLastRow; ++row) {
    screen.Locate(row, 1);
    screen.Print(blanks, false);
  }
  for (int row = engine::CallerWindow::kFirstRow; row < w.row; ++row) {
    screen.Locate(row, 1);
    screen.Print(w.RowText(row), false);
  }
}

}  // namespace gabblebox::console
