#pragma once
// The few places where the console program's chat screen differs from the
// door program's. One chat screen; these switches pick the behaviour (the
// engine's own are engine::EngineFlavour).

namespace gabblebox::chat {

struct ChatFlavour {
  // A caller's row is broken when the column reaches this.
  int caller_wrap_column = 79;
  // The caller's lines in the chat log: under the caller's name, or "USER".
  bool log_caller_by_name = true;
  // The upper half of the PC character set is typed; else only ASCII is.
  bool high_characters_typed = true;
  // A key that types nothing (an extended key, a control byte) still counts
  // as the caller's typing: the idle time starts again and the cursor goes
  // to the caller's window.
  bool stray_keys_are_typing = false;

  static ChatFlavour Door() { return {}; }
  static ChatFlavour Console() {
    ChatFlavour f;
    f.caller_wrap_column = 80;
    f.log_caller_by_name = false;
    f.high_characters_typed = false;
    f.stray_keys_are_typing = true;
    return f;
  }
};

}  // namespace gabblebox::chat
