// The console program's chat screen: the banners and dotted lines, the
// opening line, the chat loop and the caller's keys.

#include "console/console_chat_surface.h"
#include "console/console_program.h"
#include "engine/section_labels.h"
#include "engine/session_display.h"

namespace gabblebox::console {
namespace {

constexpr int kCallerColour = 14;
// A caller's row is broken when the column reaches this.
constexpr int kCallerWrapColumn = 80;

std::string DottedLine(std::size_t length, std::initializer_list<std::size_t> dots) {
  std::string line(length, ' ');
  for (std::size_t p : dots) line[p - 1] = engine::kSmallStarChar;
  return line;
}

std::string AsReplyText(std::string_view typed) {
  std::string text;
  for (char c : typed) {
    if (c != '|' && c != '~' && c != '@') text += c;
  }
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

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
  screen.Print(DottedLine(71, {1, 22, 34, 48, 51, 64, 71}), true);
  screen.Colour(15, std::nullopt);
  screen.Print(DottedLine(61, {10, 23, 37, 61}), true);
  ConsoleBanner(settings.caller_name);
  screen.Locate(21, std::nullopt);
  screen.Colour(15, std::nullopt);
  screen.Print(DottedLine(78, {12, 20, 33, 49, 75}), true);
  screen.Locate(1, std::nullopt);

  engine::EngineState& state = *engine_state;
  surface = std::make_unique<ConsoleChatSurface>(*this);
  conversation = std::make_unique<engine::Conversation>(state, *base, random, clock, *surface, conversation_setup);

  // The opening line, chosen as the door program chooses it.
  std::string opening;
  if (came_by_feedback) {
    if (random.Below(2) == 0) {
      opening = "Don't bother with the feedback, I'm right here.";
    } else if (random.Below(2) == 0) {
      opening = "Tell me all about '" + AsReplyText(page_reason) + "' now.";
    } else {
      opening = "Forget the feedback, just tell me now.";
    }
  } else {
    const long g = random.Whole(6);
    if (came_by_emergency && g <= 3) {
      static constexpr const char* kEmergency[] = {"What's so important that you have to emergency page me?",
                                                   "Yeah; whatdya want?", "YES? WHAT IS IT?!?!"};
      opening = kEmergency[g - 1];
    } else {
      const auto entry = base->CountedEntry(engine::kOpener, random.Whole(base->EntryCount(engine::kOpener)));
      if (entry.size() >= 7) {
        opening = std::string(entry[0].text);
        std::vector<engine::AnswerPair> pairs;
        for (std::size_t i = 1; i + 1 < 7; i += 2) {
          pairs.push_back({std::string(entry[i].text), std::string(entry[i + 1].text), entry[0].line});
        }
        state.pending_answers.Load(std::move(pairs));
        state.answers_pending = true;
      }
    }
  }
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
    conversation->OnCallerLine(Upper(line));
    return true;
  }
  const auto c = static_cast<unsigned char>(key[0]);
  if (key.size() != 1 || c < 32 || c > 126) return true;  // extended keys and control bytes mean nothing
  screen.Print(key, false);
  ++w.column;
  w.line += key;
  if (w.column == kCallerWrapColumn) BreakCallerLine();
  return true;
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
