#pragma once
// What comes after a screen of either program, for the short loop that runs
// the session: the menu again, the chat, or the end (the caller quit).

namespace gabblebox::chat {

enum class NextScreen { kMenu, kChat, kQuit };

}  // namespace gabblebox::chat
