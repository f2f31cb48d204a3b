#pragma once
// The door program: one object holding the session's state (the settings,
// the chat session, and the chat screen with the chat log, the response base
// and the engine) over the library's Door. It is made with everything it
// needs; from outside, only Run() and what the session has come to are
// reached. Run() brings the session up, shows the caller menu (CallerMenu)
// until the caller chooses the chat or to quit, then the chat screen, and
// ends every session in one place (EndSessionSteps, with the ExitScreen): a
// failure, and the session ended on purpose in the chat (the sysop's F8 or
// ESC, the engine's end of the conversation, as engine::SessionEnd), arrive
// there as exceptions.
//
// Every call into the library goes through the program's DoorHost, which
// carries the close notice.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "chat/chat_front_end.h"
#include "chat/next_screen.h"
#include "door/attach_protocol.h"
#include "door/caller_keys.h"
#include "door/door_host.h"
#include "door/chat_settings.h"
#include "door/key_line.h"
#include "doorio/door_context.h"
#include "doorio/door_shell.h"
#include "engine/caller_window.h"
#include "engine/session_end.h"
#include "platform/random.h"

namespace gabblebox::door {

class DoorChatPort;
class SysopKeyboard;

inline constexpr const char* kProgramName = "Gabblebox";
inline constexpr const char* kProgramVersion = "1.2";

// The session's own state, shared by the menu, the chat screen and the end.
struct ChatSession {
  std::string caller_name;
  bool sysop_in_chat = false;
  // The sysop answered the page with a key and has not yet entered the chat
  // (F10): his key line tells him how to.
  bool sysop_answered_page = false;
  std::string page_reason;      // the page's reason, or the feedback's title
  std::string page_kind;        // "page", "feedback" or "emergency"; empty: none
  // The caller paged and no sysop has answered during the dots or come
  // into the chat yet.
  bool page_waiting = false;
  bool came_by_feedback = false;
  bool came_by_emergency = false;
  int banner_phase = 0;         // 0..5
};

// Where the session is, for a sysop looking at the running nodes.
enum class Activity { kStarting, kMenu, kPaging, kChatEngine, kChatSysop, kClosing };
std::string_view ActivityName(Activity activity);

struct SessionActivity {
  Activity now = Activity::kStarting;
  platform::WallTime since;
  void Set(Activity next, platform::WallTime at) {
    if (now == next) return;
    now = next;
    since = at;
  }
};

using engine::CallerWindow;

// What the door program is made with beyond the door itself.
struct DoorProgramOptions {
  // Where the program finds its files: the data files and the chat log in
  // `directory` (the door's current directory), each by its name in any
  // case; upload.bat runs from the process's current directory.
  std::string directory = ".";
  doorio::DoorShellPlace shell;
  // Run on a page with the page's words (NATTERPORT_PAGE_COMMAND); empty:
  // none.
  std::string page_command;
  // Where the sysop reaches the nodes in a browser (NATTERPORT_WEB_URL);
  // with it the page command also gets the node's address. Empty: none.
  std::string web_url;
  // The sysop's keys when a terminal may attach to the node; nullptr when
  // the keyboard is the node's own alone.
  SysopKeyboard* sysop_keyboard = nullptr;
};

class DoorProgram {
 public:
  DoorProgram(doorio::Door& door, doorio::ConfigFile& config_file, platform::Random& random,
              DoorProgramOptions options = {});
  ~DoorProgram();
  DoorProgram(const DoorProgram&) = delete;
  DoorProgram& operator=(const DoorProgram&) = delete;

  // The start-up after DoorOpen, the menu, the chat and the end. Leaves only
  // by an exception: the library's DoorExit from DoorClose (or another
  // close hook's own), or DoorExit for an empty talk.dat.
  [[noreturn]] void Run();

  // Why a failure ended the session (which file, what went wrong), for the
  // sysop; empty when none did.
  const std::string& failure_reason() const { return failure_reason_; }
  // Who is on node `node` and what the session is doing, for the sysop's
  // list of running doors.
  NodeStatus Status(int node) const;
  // What the session has come to, for a test that looks at it.
  const ChatSession& session() const { return session_; }
  const SessionActivity& activity() const { return activity_; }
  chat::ChatFrontEnd& chat() { return *chat_; }  // the chat screen, with the caller's window

 private:
  // The chat screen's port draws and waits through the program's own calls.
  friend class DoorChatPort;

  // --- The chat screen's part (chat_screen.cpp; the menu is CallerMenu's,
  // the exit screen ExitScreen's, the key line key_line.h's, drawn from the
  // session).
  [[noreturn]] void ChatScreen();
  // The chat screen's frame is up: the time warnings keep off its windows.
  void ChatFrameDrawn();
  // The sysop's keys on the chat screen (F4, F5, F8, ESC, F10, his typing
  // once he is in the chat) taken here; the caller's key, if one came, for
  // the chat screen's caller window.
  chat::KeyPoll PollChatKeys();
  void SysopTyping(const std::string& key);
  // F10: the sysop enters or leaves the chat, with the log's entry.
  void ToggleSysopInChat();
  void DrawKeyLine() { door::DrawKeyLine(door_, {session_.sysop_in_chat, session_.sysop_answered_page}); }
  // The sysop's F8 or ESC in the chat: ends the session.
  [[noreturn]] void EndSession() { throw engine::SessionEnd(engine::EndCause::kQuit); }

  void AppendLog(std::initializer_list<std::string_view> lines);
  void SetActivity(Activity now);
  // The door's file `name` in its directory, found in any case.
  std::string DataPath(const std::string& name) const;

  void StartUp();
  [[noreturn]] void EndSessionSteps();
  // The termination entry, once per session, when the log is open; `reason`
  // is empty for the ordinary end.
  void LogTermination(std::string_view reason);

  // Where the sysop who broke in typed from: a holding of the node's
  // keyboard through its socket (its number), or the node's own terminal.
  struct SysopSeat {
    std::uint64_t attachment = 0;  // 0: not through the socket
    bool terminal_up = false;      // the own terminal could be typed on
  };
  SysopSeat SeatOfLastKey() const;
  bool SysopHasGone() const;

  doorio::Door& door_;
  doorio::ConfigFile& config_file_;
  platform::Random& random_;
  const DoorProgramOptions options_;
  DoorHost host_;
  ChatSettings settings_;
  ChatSession session_;
  chat::ScreenFileState screen_file_;
  std::unique_ptr<DoorChatPort> chat_port_;
  std::unique_ptr<chat::ChatFrontEnd> chat_;
  SessionActivity activity_;
  SysopSeat broken_in_from_;
  std::string failure_reason_;
  bool termination_logged_ = false;
};

}  // namespace gabblebox::door
