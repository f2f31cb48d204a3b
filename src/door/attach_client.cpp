#include "door/attach_client.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>
#include <ostream>

#include "door/attach_directory.h"
#include "door/attach_protocol.h"
#include "platform/clock.h"
#include "platform/local_keyboard.h"
#include "platform/poll_wait.h"
#include "platform/printable_text.h"
#include "platform/signal_watch.h"
#include "platform/terminal_device.h"
#include "platform/terminal_renderer.h"
#include "platform/text_screen.h"
#include "platform/unix_socket.h"

namespace gabblebox::door {
namespace {

using namespace std::chrono_literals;

// How long a door may take to answer before it is taken for gone: it
// answers at its next wait, and its longest pause without one (the hold
// before the sysop arrives) is six seconds.
constexpr auto kAnswerTime = 10s;
// How long a notice stays on the attached screen.
constexpr auto kNoticeTime = 3s;
// How long the notice about a terminal too small for the screen stays.
constexpr auto kCutNoticeTime = 10s;
// How long the door's last screen stays after it has ended.
constexpr auto kLastScreenTime = 1500ms;
constexpr std::uint8_t kNoticeAttribute = 0x4F;  // white on red

// Reads from the door until a frame has come, the door has gone or the
// time is up.
std::optional<AttachFrame> NextFrame(platform::Socket& door, FrameReader& reader, const platform::Clock& clock,
                                     platform::MonoTime deadline) {
  for (;;) {
    if (auto frame = reader.Next()) return frame;
    if (reader.Broken()) return std::nullopt;
    std::array<platform::PollFd, 1> fds{platform::PollFd{door.Fd()}};
    if (platform::PollWait(clock, fds, deadline) == platform::PollEnd::kDeadline) return std::nullopt;
    char buffer[8192];
    const platform::Transfer got = door.ReceiveSome(buffer);
    if (got.end == platform::Transfer::End::kClosed) return std::nullopt;
    if (got.end == platform::Transfer::End::kMoved) reader.Feed(std::string_view(buffer, got.bytes));
  }
}

// A connection to the node's door that has said what it wants; invalid when
// no door runs there. A door too busy to take connections is given the time
// it may take to answer.
platform::Socket Connect(const std::string& directory, int node, AttachType want, const platform::Clock& clock) {
  const platform::MonoTime until = clock.Monotonic() + kAnswerTime;
  int error = 0;
  platform::Socket door;
  while (!(door = platform::ConnectToUnixSocket(NodeSocketPath(directory, node), &error)).Valid() &&
         error == EAGAIN && clock.Monotonic() < until) {
    std::array<platform::PollFd, 0> none{};
    platform::PollWait(clock, none, clock.Monotonic() + 50ms);
  }
  if (door.Valid() && !door.SendAll(std::string(1, static_cast<char>(kAttachVersion)) + EncodeFrame(want))) {
    door.Reset();
  }
  return door;
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  text.resize(width, ' ');
  return text;
}

// A notice broken at blanks into rows of `width` (each begun with a blank),
// at most `most` of them.
std::vector<std::string> NoticeRows(const std::string& text, std::size_t width, int most) {
  std::vector<std::string> rows;
  std::string row;
  std::size_t at = 0;
  while (at < text.size() && static_cast<int>(rows.size()) < most) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    if (!row.empty() && row.size() + 1 + word.size() > width) {
      rows.push_back(row);
      row.clear();
    }
    row += " " + word;
    at = end + 1;
  }
  if (!row.empty() && static_cast<int>(rows.size()) < most) rows.push_back(row);
  return rows;
}

// The sysop's terminal while attached: the door's screen as last sent, with
// a notice over its bottom row for a while.
class AttachedTerminal {
 public:
  explicit AttachedTerminal(const platform::Clock& clock) : clock_(clock), renderer_(screen_), keyboard_(renderer_) {
    screen_.DefineWholeScreen();
  }
  bool Active() const { return renderer_.Active(); }
  platform::LocalKeyboard& keyboard() { return keyboard_; }

  void Show(std::string_view payload) {
    last_screen_ = payload;
    Draw();
  }
  void Bell() { screen_.RingBell(); }
  void Notice(std::string_view text, std::chrono::nanoseconds for_how_long) {
    notice_ = platform::PrintableText(text);
    notice_until_ = clock_.Monotonic() + for_how_long;
    Draw();
  }
  // Takes a notice down once its time is up, and tells the sysop when the
  // terminal has become too small for the screen; when the next change is due.
  platform::MonoTime Tick() {
    if (renderer_.Rows() != rows_ || renderer_.Columns() != columns_) {
      rows_ = renderer_.Rows();
      columns_ = renderer_.Columns();
      const std::string cut = CutScreenNotice(rows_, columns_);
      if (!cut.empty()) Notice(cut, kCutNoticeTime);
    }
    if (!notice_.empty() && clock_.Monotonic() >= notice_until_) {
      notice_.clear();
      Draw();
    }
    return notice_.empty() ? platform::MonoTime::max() : notice_until_;
  }
  // Sizes are noticed from now on, this one having been told already.
  void SizeTold() {
    rows_ = renderer_.Rows();
    columns_ = renderer_.Columns();
  }
  int Rows() const { return renderer_.Rows(); }
  int Columns() const { return renderer_.Columns(); }
  void Refresh() { renderer_.Refresh(); }

 private:
  void Draw() {
    ApplyScreen(last_screen_, screen_);
    if (notice_.empty()) return;
    // On the terminal's last rows that show the screen, as wide as it shows it.
    const int last_row = std::clamp(renderer_.Rows(), 1, platform::kScreenRows);
    const int width = std::clamp(renderer_.Columns(), 20, platform::kScreenColumns);
    const std::vector<std::string> rows = NoticeRows(notice_, static_cast<std::size_t>(width), last_row);
    platform::TextScreen::Image image = screen_.CellImage();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::string row = Padded(rows[r], platform::kScreenColumns);
      const int screen_row = last_row - static_cast<int>(rows.size() - 1 - r);
      const std::size_t start = static_cast<std::size_t>(screen_row - 1) * platform::kScreenColumns * 2;
      for (std::size_t i = 0; i < row.size(); ++i) {
        image[start + 2 * i] = static_cast<std::uint8_t>(row[i]);
        image[start + 2 * i + 1] = kNoticeAttribute;
      }
    }
    screen_.LoadCellImage(image);
  }

  const platform::Clock& clock_;
  platform::TextScreen screen_;
  platform::TerminalRenderer renderer_;
  platform::LocalKeyboard keyboard_;
  std::string last_screen_;
  std::string notice_;
  platform::MonoTime notice_until_{};
  int rows_ = 0, columns_ = 0;  // the terminal's size when last looked at
};

enum class AttachEnd { kDetached, kDoorEnded, kSignal };

AttachEnd RunAttached(platform::Socket& door, FrameReader& reader, AttachedTerminal& terminal, platform::SignalWatch& signals,
                      const platform::Clock& clock, std::string& ended_text) {
  platform::LocalKeyboard& keyboard = terminal.keyboard();
  for (;;) {
    // The door's frames, as many as have come.
    while (auto frame = reader.Next()) {
      switch (frame->type) {
        case AttachType::kScreen:
          terminal.Show(frame->payload);
          break;
        case AttachType::kBell:
          terminal.Bell();
          break;
        case AttachType::kNotice:
          terminal.Notice(frame->payload, kNoticeTime);
          break;
        case AttachType::kEnded:
          ended_text = frame->payload;
          return AttachEnd::kDoorEnded;
        default:
          break;
      }
    }
    if (reader.Broken()) return AttachEnd::kDoorEnded;

    // This keyboard's keys, all that have been typed, in one frame or more.
    std::string keys;
    while (keyboard.KeyWaiting()) {
      const std::string key = keyboard.ReadKey();
      if (key.size() == 1 && key[0] == kDetachKey) {
        if (!keys.empty()) door.SendAll(EncodeFrame(AttachType::kKeys, keys));
        return AttachEnd::kDetached;
      }
      if (keys.size() + key.size() > kMostKeysPayload) {
        if (!door.SendAll(EncodeFrame(AttachType::kKeys, keys))) return AttachEnd::kDoorEnded;
        keys.clear();
      }
      keys += key;
    }
    if (!keys.empty() && !door.SendAll(EncodeFrame(AttachType::kKeys, keys))) return AttachEnd::kDoorEnded;
    // His terminal has gone (a dropped connection): he is no longer there,
    // and the node must be free for him to attach again.
    if (keyboard.HungUp()) return AttachEnd::kDetached;

    const platform::MonoTime next = terminal.Tick();
    terminal.Refresh();
    std::array<platform::PollFd, 3> fds{platform::PollFd{door.Fd()}, platform::PollFd{keyboard.Fd()},
                                        platform::PollFd{signals.Fd()}};
    platform::PollWait(clock, fds, next);
    if (fds[2].readable && signals.Take().Any()) return AttachEnd::kSignal;
    if (fds[0].readable || fds[0].hung_up) {
      char buffer[8192];
      const platform::Transfer got = door.ReceiveSome(buffer);
      if (got.end == platform::Transfer::End::kClosed) return AttachEnd::kDoorEnded;
      if (got.end == platform::Transfer::End::kMoved) reader.Feed(std::string_view(buffer, got.bytes));
    }
  }
}

}  // namespace

std::string CutScreenNotice(int rows, int columns) {
  if (rows <= 0 || columns <= 0 || (rows >= platform::kScreenRows && columns >= platform::kScreenColumns)) return {};
  std::string missing;
  if (rows < platform::kScreenRows) {
    missing = rows + 1 == platform::kScreenRows ? "row 25 (the key line)"
                                                : "rows " + std::to_string(rows + 1) + "-25 (the key line among them)";
  }
  if (columns < platform::kScreenColumns) {
    if (!missing.empty()) missing += " and ";
    missing += columns + 1 == platform::kScreenColumns ? "column 80"
                                                       : "columns " + std::to_string(columns + 1) + "-80";
  }
  return "This terminal is " + std::to_string(columns) + "x" + std::to_string(rows) +
         ", the door's screen 80x25: " + missing + " cut off.";
}

int ListRunningDoors(const std::string& directory, std::ostream& out) {
  platform::SystemClock clock;
  int shown = 0;
  for (const int node : NodesWithSockets(directory)) {
    platform::Socket door = Connect(directory, node, AttachType::kQuery, clock);
    if (!door.Valid()) continue;  // left by a door that was killed
    FrameReader reader(AttachSide::kDoor);
    const auto frame = NextFrame(door, reader, clock, clock.Monotonic() + kAnswerTime);
    if (!frame || frame->type != AttachType::kStatus) continue;
    const auto status = DecodeStatus(frame->payload);
    if (!status) continue;
    if (shown++ == 0) out << "NODE  CALLER                    WHERE                 SINCE     ATTACHED\n";
    char line[160];
    std::snprintf(line, sizeof line, "%4d  %s  %s  %s  %s\n", status->node,
                  Padded(platform::PrintableText(status->caller), 24).c_str(),
                  Padded(platform::PrintableText(status->activity), 20).c_str(),
                  Padded(platform::PrintableText(status->since), 8).c_str(), status->keyboard_held ? "yes" : "no");
    out << line;
  }
  if (shown == 0) out << "No door is running (looked in " << directory << ").\n";
  return 0;
}

int AttachToDoor(const std::string& directory, int node, std::ostream& report) {
  platform::SystemClock clock;
  platform::Socket door = Connect(directory, node, AttachType::kAttach, clock);
  if (!door.Valid()) {
    report << "natterport: no door is running on node " << node << ".\n";
    return 1;
  }
  FrameReader reader(AttachSide::kDoor);
  const auto first = NextFrame(door, reader, clock, clock.Monotonic() + kAnswerTime);
  if (!first) {
    report << "natterport: the door on node " << node
           << (reader.WrongVersion() ? " speaks another attach protocol version.\n" : " did not answer.\n");
    return 1;
  }
  if (first->type == AttachType::kRefused) {
    report << "natterport: " << platform::PrintableText(first->payload) << "\n";
    return 1;
  }
  if (first->type != AttachType::kScreen) {
    report << "natterport: the door on node " << node << " did not answer.\n";
    return 1;
  }
  if (!platform::IsTerminal(STDIN_FILENO) || !platform::IsTerminal(STDOUT_FILENO)) {
    report << "natterport: --attach needs a terminal.\n";
    return 1;
  }

  std::string ended_text;
  AttachEnd end;
  {
    platform::SignalWatch signals;
    AttachedTerminal terminal(clock);
    if (!terminal.Active()) {
      report << "natterport: --attach needs a terminal it can draw on (TERM).\n";
      return 1;
    }
    terminal.Show(first->payload);
    // How to leave, and what of the screen this terminal cannot show.
    const std::string cut = CutScreenNotice(terminal.Rows(), terminal.Columns());
    terminal.Notice("Attached to node " + std::to_string(node) + ": Ctrl-] detaches." + (cut.empty() ? "" : " " + cut),
                    cut.empty() ? kNoticeTime : kCutNoticeTime);
    terminal.SizeTold();
    end = RunAttached(door, reader, terminal, signals, clock, ended_text);
    if (end == AttachEnd::kDoorEnded) {
      // The door's last screen (its goodbye) a moment longer.
      if (ended_text.empty()) ended_text = "The door on node " + std::to_string(node) + " has ended.";
      terminal.Notice(ended_text, kLastScreenTime);
      terminal.Refresh();
      std::array<platform::PollFd, 1> none{platform::PollFd{signals.Fd()}};
      platform::PollWait(clock, none, clock.Monotonic() + kLastScreenTime);
    }
  }  // the terminal is given back here
  if (end == AttachEnd::kDoorEnded) {
    report << "natterport: " << platform::PrintableText(ended_text) << "\n";
  } else {
    report << "natterport: detached from node " << node << "; the door goes on.\n";
  }
  return 0;
}

}  // namespace gabblebox::door
