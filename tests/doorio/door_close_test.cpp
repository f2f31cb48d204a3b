// Closing the door: the close notice after a carrier loss and after the
// sysop's F8, the goodbye, the drop file written back once, local sessions,
// headless nodes that never hold a node, and signals.

#include "doorio/door_close.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <optional>
#include <vector>

#include "doorio/close_notice.h"
#include "doorio/door_delay.h"
#include "doorio/door_exit.h"
#include "doorio/door_fixture.h"
#include "doorio/door_input.h"
#include "doorio/door_output.h"
#include "doorio/test_support.h"
#include "doorio/sysop_keys.h"
#include "doorio/text_items.h"
#include "doorio/time_warnings.h"
#include "platform/files.h"
#include "platform/pc_keys.h"
#include "platform/signal_watch.h"

namespace gabblebox::doorio {
namespace {

using namespace std::chrono_literals;
using testing::DoorFixture;
using testing::Fixture;
using testing::TempDir;

constexpr const char* kGoodbyeFirst = "Closing Door . . . Click!";
constexpr const char* kGoodbyeSecond = "Returning you to The Night Owl . . . Please wait . . .";

// A door with a DOOR.SYS drop file on disk and the real closing steps. Waits
// take virtual time: the line moves the clock on, and a local wait's poll
// jumps it to the deadline.
struct ClosingDoor : DoorFixture {
  explicit ClosingDoor(bool local_terminal = true) {
    door.config.dropfile_type = DropFileType::kDoorSys;
    door.config.dropfile_path = dir.Write("DOOR.SYS", Fixture("doorsys_remote.sys"));
    door.caller.page_bell = 0;  // written back as "N" on line 8; the file has "Y"
    door.session.close_notice = true;
    line.AdvanceOnWait(&clock, 100ms);
    door.hooks.poll = [this](Door&, std::span<platform::PollFd>, platform::MonoTime deadline) {
      clock.AdvanceTo(deadline);
      return platform::PollEnd::kDeadline;
    };
    InstallDoorClose(door, local_terminal);
  }

  std::string DropFile() const { return platform::ReadWholeFile(door.config.dropfile_path).value_or(""); }
  bool WrittenBack() const {
    const auto lines = SplitLines(DropFile());
    return lines.size() > 7 && lines[7] == "N";
  }
  bool ScreenShows(const std::string& text) const {
    for (int row = 1; row <= platform::kScreenRows; ++row) {
      if (RowTrimmed(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Runs `step`; the exit status when it ends the program, nothing otherwise.
  template <class Step>
  std::optional<int> ExitOf(Step step) {
    try {
      step();
    } catch (const DoorExit& e) {
      return e.exit_status();
    }
    return std::nullopt;
  }

  TempDir dir;
  platform::MonoTime deadline{};  // DoorSysopKey's inactivity deadline
};

TEST(DoorClose, CarrierLossWithTheNoticeAskedForRaisesItThenClosesLocally) {
  ClosingDoor f;
  const std::string before = f.DropFile();
  f.line.HangUp();
  EXPECT_THROW(DoorWrite(f.door, "menu", false, 1, 7), CloseNotice);
  EXPECT_FALSE(f.door.session.carrier_lost);
  EXPECT_FALSE(f.door.Remote());
  EXPECT_EQ(f.DropFile(), before);  // nothing written back yet
  EXPECT_TRUE(f.ScreenShows("Carrier Dropped..."));

  // The host repeats its step on the local console, then closes.
  DoorWrite(f.door, "Carrier drop handling is being done now.", false, 1, 12);
  const std::string sent = f.Sent();
  const auto start = f.clock.Monotonic();
  EXPECT_EQ(f.ExitOf([&] { DoorClose(f.door); }), kExitClosed);
  EXPECT_TRUE(f.ScreenShows(kGoodbyeFirst));
  EXPECT_TRUE(f.ScreenShows(kGoodbyeSecond));
  EXPECT_EQ(f.clock.Monotonic() - start, 3s);  // the three dots, a second each
  EXPECT_TRUE(f.WrittenBack());
  EXPECT_EQ(f.Sent(), sent);  // the caller's line is not touched again
}

// The host's last word (its log's termination entry) comes once as the
// closing steps begin, with the reason of the close that began them, and
// never for a close that raises the notice.
TEST(DoorClose, TheHostsLastWordComesOnceWithTheReasonOfTheClose) {
  const struct {
    const char* what;
    bool local_terminal;
    std::function<void(ClosingDoor&)> end;
    CloseReason reason;
  } cases[] = {
      {"the host's own close", true, [](ClosingDoor& f) { DoorClose(f.door); }, CloseReason::kHost},
      {"a hang-up, headless", false,
       [](ClosingDoor& f) {
         f.line.HangUp();
         DoorWrite(f.door, "menu", false, 1, 7);
       },
       CloseReason::kCarrierLost},
      {"time up", true, [](ClosingDoor& f) { DoorTimeWarnings(f.door, 0); }, CloseReason::kTimeUp},
      {"keyboard time", true, [](ClosingDoor& f) { DoorKeyboardTimeExpired(f.door); }, CloseReason::kKeyboardTime},
      {"F8, headless", false, [](ClosingDoor& f) { DoorSysopKey(f.door, platform::keys::kF8, f.deadline); },
       CloseReason::kSysopReturn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClosingDoor f(c.local_terminal);
    std::vector<CloseReason> said;
    f.door.hooks.closing = [&](Door& d) {
      said.push_back(d.session.close_reason);
      // Headless, a carrier loss in the goodbye closes again inside the
      // close: the last word is not said twice.
      if (!c.local_terminal) f.line.HangUp();
    };
    EXPECT_EQ(f.ExitOf([&] { c.end(f); }), kExitClosed);
    EXPECT_EQ(said, std::vector<CloseReason>{c.reason});
  }

  // A lost carrier with a sysop at the screen: the notice, no last word; the
  // close that really ends the session says it.
  ClosingDoor f;
  int said = 0;
  f.door.hooks.closing = [&](Door&) {
    ++said;
    throw platform::Failure("log full");  // the close goes on all the same
  };
  f.line.HangUp();
  EXPECT_THROW(DoorWrite(f.door, "menu", false, 1, 7), CloseNotice);
  EXPECT_EQ(said, 0);
  EXPECT_EQ(f.ExitOf([&] { DoorClose(f.door); }), kExitClosed);
  EXPECT_EQ(said, 1);
  EXPECT_TRUE(f.WrittenBack());
  EXPECT_STREQ(CloseReasonText(CloseReason::kCarrierLost), "CARRIER LOST");
  EXPECT_STREQ(CloseReasonText(CloseReason::kHost), "");
}

TEST(DoorClose, F8RaisesTheNoticeAndTheSessionStaysRemote) {
  ClosingDoor f;
  f.door.session.carrier_lost = true;  // what the sysop's F8 sets
  EXPECT_THROW(DoorClose(f.door), CloseNotice);
  EXPECT_TRUE(f.door.Remote());
  EXPECT_FALSE(f.door.session.closing);

  EXPECT_EQ(f.ExitOf([&] { DoorClose(f.door); }), kExitClosed);
  EXPECT_NE(f.Sent().find("Closing Door "), std::string::npos);
  EXPECT_NE(f.Sent().find("Returning you to The Night Owl"), std::string::npos);
  EXPECT_TRUE(f.WrittenBack());
}

TEST(DoorClose, HostRepeatsItsInterruptedStepAfterTheNotice) {
  ClosingDoor f;
  int attempts = 0;
  int notices = 0;
  RepeatAfterCloseNotice(
      [&] {
        ++attempts;
        DoorWrite(f.door, "Page the sysop? ", false, 0, 14);
        if (attempts == 1) f.line.HangUp();
        DoorWrite(f.door, "(Y/N)", false, 1, 14);
      },
      [&](const CloseNotice& notice) {
        EXPECT_EQ(notice.code(), 255);
        ++notices;
      });
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(f.ScreenShows("Page the sysop? (Y/N)"));
}

TEST(DoorClose, ALossMetByTheHooksOwnOutputIsANoticeOfItsOwn) {
  // The sysop's F8 leaves the session remote; the caller hangs up while the
  // host's hook says so to him.
  ClosingDoor f;
  int attempts = 0;
  int notices = 0;
  RepeatAfterCloseNotice(
      [&] {
        if (++attempts == 1) {
          f.door.session.carrier_lost = true;
          DoorClose(f.door);
        }
        DoorWrite(f.door, "next step", false, 1, 7);
      },
      [&](const CloseNotice&) {
        if (++notices == 1) f.line.HangUp();
        DoorWrite(f.door, "Carrier drop handling is being done now.", false, 1, 12);
      });
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(attempts, 2);
  EXPECT_FALSE(f.door.Remote());
  EXPECT_TRUE(f.ScreenShows("next step"));
}

TEST(DoorClose, ALocalSessionWritesNoFile) {
  ClosingDoor f;
  f.MakeLocal();
  f.door.config.dropfile_type = DropFileType::kLocal;
  f.door.config.dropfile_path = f.dir.path() + "/LOCAL.SYS";
  EXPECT_EQ(f.ExitOf([&] { DoorClose(f.door); }), kExitClosed);
  EXPECT_FALSE(platform::PathExists(f.door.config.dropfile_path));
  EXPECT_TRUE(f.ScreenShows(kGoodbyeSecond));
}

TEST(DoorClose, HeadlessCarrierLossGoesStraightToTheClosingSteps) {
  ClosingDoor f(/*local_terminal=*/false);
  f.line.HangUp();
  EXPECT_EQ(f.ExitOf([&] { DoorWrite(f.door, "menu", false, 1, 7); }), kExitClosed);
  EXPECT_TRUE(f.ScreenShows("Carrier Dropped..."));
  EXPECT_TRUE(f.ScreenShows(kGoodbyeFirst));
  EXPECT_TRUE(f.WrittenBack());
}

TEST(DoorClose, CarrierLossDuringTheDotsRaisesTheNoticeAndTheSessionGoesOn) {
  ClosingDoor f;
  int warnings = 0;
  f.door.hooks.time_warnings = [&](Door&, float) { ++warnings; };
  f.line.HangUpOnWait(3);  // inside the first dot's second
  EXPECT_THROW(DoorClose(f.door), CloseNotice);
  EXPECT_TRUE(f.ScreenShows("Carrier Dropped..."));
  EXPECT_FALSE(f.door.session.closing);
  EXPECT_FALSE(f.WrittenBack());
  // The time warnings, set aside while closing, are back for the session.
  const int before = warnings;
  DoorWrite(f.door, "go on", false, 1, 7);
  EXPECT_EQ(warnings, before + 1);
  EXPECT_EQ(f.ExitOf([&] { DoorClose(f.door); }), kExitClosed);
  EXPECT_TRUE(f.WrittenBack());
}

TEST(DoorClose, HeadlessCarrierLossDuringTheDotsWritesBackOnce) {
  ClosingDoor f(/*local_terminal=*/false);
  f.line.HangUpOnWait(3);
  EXPECT_EQ(f.ExitOf([&] { DoorClose(f.door); }), kExitClosed);
  EXPECT_TRUE(f.WrittenBack());
  // A close entered once more leaves the board's file alone.
  platform::WriteFileAtomically(f.door.config.dropfile_path, "board's own\r\n");
  EXPECT_EQ(f.ExitOf([&] { DoorClose(f.door); }), kExitClosed);
  EXPECT_EQ(f.DropFile(), "board's own\r\n");
}

TEST(DoorClose, ATimeUpFoundByTheGoodbyeDoesNotStartTheCloseAgain) {
  ClosingDoor f;
  int warnings = 0;
  f.door.hooks.time_warnings = [&](Door& d, float) {
    ++warnings;
    DoorClose(d);
  };
  EXPECT_EQ(f.ExitOf([&] { DoorClose(f.door); }), kExitClosed);
  EXPECT_EQ(warnings, 0);
}

TEST(DoorClose, AWriteBackThatFailsIsShownAndEndsWithStatusOne) {
  ClosingDoor f;
  // Readable, but nothing can be created beside it, not even by root.
  f.door.config.dropfile_path = "/proc/version";
  EXPECT_EQ(f.ExitOf([&] { DoorClose(f.door); }), kExitWriteBackFailed);
  EXPECT_TRUE(f.ScreenShows("cannot create a temporary file"));
  EXPECT_TRUE(f.ScreenShows(kGoodbyeSecond));
}

// Signals, delivered through the watch's own path (the handler's work).
struct SignalCase {
  const char* name;
  int signal_number;
  bool remote;
  bool notice_expected;  // else the door closes in order
  bool carrier_dropped_shown;
  CloseReason reason;  // of the close in order
};

TEST(DoorClose, SignalsMapToTheirActions) {
  const SignalCase cases[] = {
      {"SIGTERM closes in order", SIGTERM, true, false, false, CloseReason::kSignal},
      {"SIGINT closes in order", SIGINT, true, false, false, CloseReason::kSignal},
      {"SIGHUP is a carrier loss", SIGHUP, true, true, true, CloseReason::kCarrierLost},
      {"SIGHUP in a local session closes", SIGHUP, false, false, false, CloseReason::kHangUpSignal},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClosingDoor f;
    platform::SignalWatch watch;
    f.door.session.signals = &watch;
    if (!c.remote) f.MakeLocal();
    DoorWrite(f.door, "before", false, 1, 7);
    platform::SignalWatch::Notify(c.signal_number);
    if (c.notice_expected) {
      EXPECT_THROW(DoorWrite(f.door, "after", false, 1, 7), CloseNotice);
      EXPECT_FALSE(f.door.Remote());
    } else {
      EXPECT_EQ(f.ExitOf([&] { DoorWrite(f.door, "after", false, 1, 7); }), kExitClosed);
      EXPECT_TRUE(f.WrittenBack());
      EXPECT_EQ(f.door.session.close_reason, c.reason);
      if (c.remote) {
        EXPECT_NE(f.Sent().find("Please wait"), std::string::npos);
      }
    }
    EXPECT_EQ(f.ScreenShows("Carrier Dropped..."), c.carrier_dropped_shown);
    EXPECT_FALSE(watch.Pending());
  }
}

TEST(DoorClose, ASignalWakesADelayAndASecondCloseRequestIsDropped) {
  ClosingDoor f(/*local_terminal=*/false);
  platform::SignalWatch watch;
  f.door.session.signals = &watch;
  f.MakeLocal();
  int polls = 0;
  f.door.hooks.poll = [&](Door&, std::span<platform::PollFd> fds, platform::MonoTime deadline) {
    ++polls;
    EXPECT_EQ(fds[0].fd, watch.Fd());
    // A SIGTERM half a second into the first wait; another during the close.
    if (polls == 1 || polls == 3) {
      f.clock.Advance(500ms);
      platform::SignalWatch::Notify(SIGTERM);
      fds[0].readable = true;
      return platform::PollEnd::kReady;
    }
    f.clock.AdvanceTo(deadline);
    return platform::PollEnd::kDeadline;
  };
  const auto start = f.clock.Monotonic();
  EXPECT_EQ(f.ExitOf([&] { DoorDelay(f.door, 60); }), kExitClosed);
  EXPECT_LT(f.clock.Monotonic() - start, 5s);
  EXPECT_TRUE(f.ScreenShows(kGoodbyeSecond));
}

}  // namespace
}  // namespace gabblebox::doorio
