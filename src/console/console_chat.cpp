// The console program's chat screen: the banners and dotted lines, the
// opening line, the chat loop and the caller's keys.

#include "console/console_chat_port.h"
#include "console/console_chat_surface.h"
#include "console/console_program.h"
#include "engine/opening_line.h"

namespace gabblebox::console {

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
  const chat::KeyPoll poll = chat_port->NextKey();
  if (poll.caller_key.empty()) return false;
  chat->OnCallerKey(poll.caller_key, *conversation, settings.caller_name);
  return true;
}

}  // namespace gabblebox::console
