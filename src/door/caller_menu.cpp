// The caller menu and its items, and the line editor they use.

#include <algorithm>
#include <array>

#include "door/caller_menu.h"

#include <cstdio>

#include "door/key_line.h"
#include "doorio/door_shell.h"
#include "engine/opening_line.h"
#include "engine/session_display.h"
#include "platform/background_program.h"
#include "platform/files.h"
#include "platform/pc_colours.h"
#include "platform/pc_keys.h"

namespace gabblebox::door {

using namespace platform::colours;

namespace {

constexpr std::array<const char*, 6> kMenuItems = {
    "@X0C1@X04. Page sysop",
    "@X0c2@X04. Check sysop chat status",
    "@X0C3@X04. Feedback to sysop",
    "@X0C4@X04. Emergency page",
    "@X0C5@X04. Quit",
    "@X0C6@X04. Download Gabblebox",
};

// The line editor keeps at most this many characters plus one.
constexpr std::size_t kLongestLine = 60;

int MenuChoice(const std::string& key) {
  return key.size() == 1 && key[0] >= '1' && key[0] <= '6' ? key[0] - '0' : 0;
}

// What the download item checks: a file that is there and not empty. It is
// only looked at, so a missing one is not left behind as an empty file.
bool HasContent(const std::string& path) {
  const auto bytes = platform::ReadWholeFile(path);
  return bytes && !bytes->empty();
}

// One word for /bin/sh, whatever the path holds.
std::string ShellQuoted(const std::string& path) {
  std::string quoted = "'";
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The node's page under the sysop's web address: ".../node/3".
std::string NodeAddress(std::string url, const std::string& node) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url + "/node/" + node;
}

}  // namespace

chat::NextScreen CallerMenu::Show() {
  SetActivity(Activity::kMenu);
  screen_file_ = {};
  host_.Cls();
  DrawKeyLine();
  host_.ShowScreenFile(chat::ChatFiles::PathIn(options_.directory, "chat1.asc"), 15, screen_file_);
  for (const char* item : kMenuItems) host_.Write(item, 1, kRed);

  // The wait for a digit 1 to 6 from either side; F4 toggles the page bell
  // on the way. When both sides typed at one poll, a caller's digit wins;
  // otherwise a sysop's digit chooses for the caller.
  int choice = 0;
  host_.RestartKeyboardTime();
  while (choice == 0) {
    const std::string local = host_.LocalKey();
    const std::string remote = host_.CallerKey();
    if (!local.empty() || !remote.empty()) host_.RestartKeyboardTime();
    if (local == platform::keys::kF4) {
      door_.caller.page_bell = door_.caller.page_bell == 0 ? -1 : 0;
      DrawKeyLine();
    }
    choice = MenuChoice(remote);
    if (choice == 0) choice = MenuChoice(local);
    if (choice == 0 && local.empty() && remote.empty()) host_.AwaitPromptKeys();
  }

  switch (choice) {
    case 1: {  // page sysop
      host_.Cls();
      DrawKeyLine();
      host_.NewLines(1);
      host_.Write("Reason: ", 1, kLightMagenta);
      session_.page_reason = ReadCallerLine(kMagenta);
      if (!session_.page_reason.empty()) return PageSysop();
      break;
    }
    case 2:  // check sysop chat status
      host_.Write(" Sysop is currently...", 0, kYellow);
      host_.Pause(0.25);
      door_.session.current_background = 1;
      host_.Write("AVAILABLE", 1, kWhite);
      host_.Pause(2);
      door_.session.current_background = 0;
      AppendLog({session_.caller_name + " checked sysop availability."});
      break;
    case 3: {  // feedback to sysop
      host_.NewLines(1);
      host_.Write(" Title:", 0, kLightGreen);
      std::string title = ReadCallerLine(kWhite);
      if (title.empty()) break;
      session_.page_reason = title;
      session_.came_by_feedback = true;
      AppendLog({session_.caller_name + " attempted to give feedback, reason was:", title});
      PageAlert("feedback", title);
      SysopArrives();
      return chat::NextScreen::kChat;
    }
    case 4: {  // emergency page
      host_.NewLines(1);
      host_.Write("Enter emergency page password:", 1, kLightRed);
      door_.session.current_background = 1;
      std::string typed = ReadCallerLine(kWhite, true);
      door_.session.current_background = 0;
      if (typed.empty()) break;
      const bool right = engine::UpperAscii(typed) == engine::UpperAscii(settings_.emergency_password);
      AppendLog({session_.caller_name + " attempted to emergency page with a password of:",
                 std::string(typed.size(), '*')});
      if (right) {
        session_.came_by_emergency = true;
        return PageSysop();
      }
      host_.NewLines(1);
      host_.Write("WRONG!", 1, kLightGreen);
      host_.Write("Returning you to BBS. Sysop has been informed.", 1, kBlue);
      host_.Pause(0.5);
      return chat::NextScreen::kQuit;
    }
    case 5:  // quit
      return chat::NextScreen::kQuit;
    case 6:  // download the archive
      return Download();
  }
  return chat::NextScreen::kMenu;
}

chat::NextScreen CallerMenu::Download() {
  const std::string script = chat::ChatFiles::PathIn(options_.directory, "upload.bat");
  const std::string archive = chat::ChatFiles::PathIn(options_.directory, "gbbox1_2.zip");
  if (!HasContent(script)) {
    host_.Write("@X0DMISSING FILE UPLOAD.BAT!", 1, kBlue);
    host_.Write("@X0DNotify the sysop, or check the file area for Gbbox1_2.zip.", 1, kBlue);
    WaitAnyKey();
    return chat::NextScreen::kMenu;
  }
  if (!HasContent(archive)) {
    host_.Write("@X0DMISSING FILE GBBOX1_2.ZIP!", 1, kBlue);
    host_.Write("@X0DNotify the sysop, or check the file area for Gbbox1_2.zip.", 1, kBlue);
    WaitAnyKey();
    return chat::NextScreen::kMenu;
  }
  host_.NewLines(1);
  host_.Write("@X0FUploading Gabblebox Via Zmodem. ^X A Few Times To Abort.", 1, kBlue);
  // Run as a shell script, as "/bin/sh ./upload.bat" would: it needs
  // no execute bit and no entry in PATH. Its argument is the archive
  // as found (./GBBOX1_2.ZIP, say).
  host_.Call([&] {
    doorio::DoorShell(door_, "/bin/sh " + ShellQuoted(script) + " " + ShellQuoted(archive), options_.shell);
  });
  // The transfer program's last frames from the caller's end (a
  // receiver's closing headers hold digits) are no menu choice.
  host_.DiscardCallerInput();
  return chat::NextScreen::kMenu;
}

std::string CallerMenu::ReadCallerLine(int echo_colour, bool masked) {
  std::string line;
  host_.RestartKeyboardTime();
  for (;;) {
    std::string key = host_.EitherKey();
    if (key.empty()) {
      host_.AwaitPromptKeys();
      continue;
    }
    host_.RestartKeyboardTime();
    if (key == kLeftArrow) key = std::string(1, kBackspace);
    if (key == kRightArrow) key = " ";
    if (!IsTextKey(key)) continue;  // other extended keys, control bytes
    if (key[0] == kEnter) {
      host_.Print("", 1);
      return line;
    }
    if (key[0] == kBackspace) {
      if (!line.empty()) host_.Backspace(line);
      continue;
    }
    if (line.size() > kLongestLine) continue;
    if (masked) {
      host_.Write("@X1F*", 0, echo_colour);
    } else {
      host_.WriteTyped(key, echo_colour);
    }
    line += key;
  }
}

chat::NextScreen CallerMenu::PageSysop() {
  SetActivity(Activity::kPaging);
  host_.NewLines(1);
  host_.Write(" Paging sysop, please wait.", 1, kMagenta);
  AppendLog({session_.caller_name + "'s reason for page was:", session_.page_reason});
  PageAlert(session_.came_by_emergency ? "emergency" : "page", session_.page_reason);
  for (int dot = 0; dot < 10; ++dot) {
    if (door_.caller.page_bell != 0) door_.screen.RingBell();  // the local speaker only
    host_.Write(".", 0, kLightBlue + static_cast<int>(random_.Below(6)));
    host_.Pause(0.25);
    if (!host_.LocalKey().empty()) {  // the sysop answers the page
      session_.sysop_answered_page = true;
      session_.page_waiting = false;
      SysopArrives();
      return chat::NextScreen::kChat;
    }
  }
  host_.NewLines(2);
  host_.Write(" Your sysop will be here in a moment. Please hold...", 1, kYellow);
  host_.Pause(1 + 5 * static_cast<double>(random_.Real()));
  SysopArrives();
  return chat::NextScreen::kChat;
}

void CallerMenu::SysopArrives() {
  host_.NewLines(1);
  host_.Write(" [HOLD] ", 0, kLightRed);
  host_.Write(" The sysop has arrived.", 0, kGreen);
  host_.Pause(0.5 + static_cast<double>(random_.Real()));
}

void CallerMenu::WaitAnyKey() {
  host_.RestartKeyboardTime();
  while (host_.EitherKey().empty()) host_.AwaitPromptKeys();
}

void CallerMenu::DrawKeyLine() {
  door::DrawKeyLine(door_, {session_.sysop_in_chat, session_.sysop_answered_page});
}

void CallerMenu::SetActivity(Activity now) { activity_.Set(now, door_.clock.Now()); }

void CallerMenu::PageAlert(const std::string& kind, const std::string& reason) {
  session_.page_kind = kind;
  session_.page_waiting = true;  // in the node's status until a sysop answers
  if (options_.page_command.empty() || std::find(alerted_.begin(), alerted_.end(), kind) != alerted_.end()) return;
  alerted_.push_back(kind);
  char node[16];
  std::snprintf(node, sizeof node, "%d", static_cast<int>(door_.caller.node));
  std::vector<std::string> command{options_.page_command, node, kind, session_.caller_name, reason};
  if (!options_.web_url.empty()) command.push_back(NodeAddress(options_.web_url, node));
  platform::StartInBackground(command);
}

}  // namespace gabblebox::door
