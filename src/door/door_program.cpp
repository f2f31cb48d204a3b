// The door program's start-up after DoorOpen and the one place where every
// session ends.

#include "door/door_program.h"

#include "door/caller_menu.h"
#include "door/door_chat_port.h"
#include "door/exit_screen.h"
#include "doorio/door_exit.h"
#include "doorio/door_keys.h"
#include "doorio/door_output.h"
#include "doorio/door_utility.h"
#include "doorio/pc_colours.h"
#include "engine/chat_log.h"
#include "platform/files.h"

namespace gabblebox::door {

DoorProgram::DoorProgram(doorio::Door& door_in, doorio::ConfigFile& config_file_in,
                         platform::Random& random_in, DoorProgramOptions options_in)
    : door_(door_in),
      config_file_(config_file_in),
      random_(random_in),
      options_(std::move(options_in)),
      host_(door_),
      chat_port_(std::make_unique<DoorChatPort>(*this)),
      chat_(std::make_unique<chat::ChatFrontEnd>(*chat_port_, door_.clock, random_, chat::ChatFlavour::Door())) {
  activity_.since = door_.clock.Now();
}

DoorProgram::~DoorProgram() = default;

std::string_view ActivityName(Activity activity) {
  switch (activity) {
    case Activity::kStarting:
      return "starting";
    case Activity::kMenu:
      return "menu";
    case Activity::kPaging:
      return "paging";
    case Activity::kChatEngine:
      return "chat with the engine";
    case Activity::kChatSysop:
      return "sysop in the chat";
    case Activity::kClosing:
      return "closing";
  }
  return "";
}

void DoorProgram::SetActivity(Activity now) {
  activity_.Set(now, door_.clock.Now());
}

NodeStatus DoorProgram::Status(int node) const {
  NodeStatus status;
  status.node = node;
  status.caller = session_.caller_name.empty() ? door_.caller.full_name : session_.caller_name;
  status.activity = ActivityName(activity_.now);
  status.since = engine::LogTime(activity_.since);
  status.page_waiting = session_.page_waiting;
  status.page_kind = session_.page_kind;
  if (!session_.page_kind.empty()) status.page_reason = session_.page_reason;
  return status;
}

std::string DoorProgram::DataPath(const std::string& name) const {
  return chat::ChatFiles::PathIn(options_.directory, name);
}

void DoorProgram::Run() {
  // The name and version on the status line. From here on every failure
  // ends the session here, and a lost carrier comes back as the close notice.
  door_.session.program_name = kProgramName;
  door_.session.program_version = kProgramVersion;
  door_.session.close_notice = true;
  // The library's own closes (a hang-up, a signal, the time limits) leave
  // their trace in the log too.
  door_.hooks.closing = [this](doorio::Door& d) { LogTermination(doorio::CloseReasonText(d.session.close_reason)); };
  try {
    StartUp();
    // The menu until the caller chooses the chat or to quit; the chat ends
    // only by an exception (the session's end, a failure, the door's close).
    CallerMenu menu(host_, session_, activity_, settings_, chat_->files(), screen_file_, random_, options_);
    chat::NextScreen next = chat::NextScreen::kMenu;
    while (next == chat::NextScreen::kMenu) next = menu.Show();
    if (next == chat::NextScreen::kChat) ChatScreen();
  } catch (const engine::SessionEnd&) {
    // Ended on purpose: on to the end steps. The library's close (DoorExit)
    // goes straight out, the session is over already.
  } catch (const platform::Failure& failure) {
    failure_reason_ = failure.what();
  }
  EndSessionSteps();
}

void DoorProgram::StartUp() {
  // No program lines yet (set-up never ran). The session did not run: the board's log
  // gets the reason and a failure status.
  if (config_file_.AtEnd()) {
    host_.NewLines(1);
    host_.Print(" Run startup.exe first to use Gabblebox.", 1);
    failure_reason_ = door_.config.config_path +
                      " has only the board's four lines, none of the door's own (the emergency password, "
                      "the chat log's limit ...): run startup.exe in the door's directory to add them";
    host_.Call([&] { doorio::DoorClose(door_); });
  }
  // The caller's name re-cased and the program's lines read. The re-cased
  // name is the caller record's full name from here on, so the board gets it
  // back with the drop file.
  session_.caller_name = doorio::NameCase(door_.caller.full_name);
  door_.caller.full_name = session_.caller_name;
  settings_ = ReadChatSettings(config_file_);

  // The typing's files, the chat log, the response base and the session's
  // start in the log. An empty talk.dat stops the program at once.
  const bool opened = chat_->OpenFiles({options_.directory, settings_.emergency_password,
                                       engine::MakeReplyNames(door_.caller.first_name, door_.config.board_name,
                                                              door_.config.sysop_first_name),
                                       settings_.chatlog_limit});
  if (!opened) {
    host_.Print(" Missing TALK.DAT!", 1);
    door_.AboutToWait();
    failure_reason_ = DataPath("talk.dat") + " is empty";
    throw doorio::DoorExit(1, failure_reason_);
  }
}

void DoorProgram::LogTermination(std::string_view reason) {
  if (!chat_->files().log || termination_logged_) return;
  termination_logged_ = true;
  AppendLog({engine::TerminationLine(session_.caller_name, door_.clock.Now(), reason)});
}

void DoorProgram::AppendLog(std::initializer_list<std::string_view> lines) { chat_->files().AppendLog(lines); }

void DoorProgram::EndSessionSteps() {
  SetActivity(Activity::kClosing);
  try {
    // The termination entry marks the end of every session the log saw
    // begin (and of one that failed before its response base was open),
    // with the failure that ended it.
    LogTermination(failure_reason_.empty() ? "" : "FAILURE: " + failure_reason_);
    ExitScreen(host_, session_, settings_, random_).Show();
  } catch (const platform::Failure& failure) {
    // The exit screen itself failed (the chat log cannot be written, say):
    // straight to the close.
    if (failure_reason_.empty()) failure_reason_ = failure.what();
  }
  // A hang-up during the goodbye comes back as the close notice, as from
  // any other call; the close then begins again, locally.
  host_.Call([&] { doorio::DoorClose(door_); });
  throw doorio::DoorClosed();  // not reached: DoorClose never returns
}

}  // namespace gabblebox::door
