// Sending to the caller: the output ring's wait, long texts, characters that
// do not fit, local mode, and a carrier lost in the middle of output.

#include "doorio/door_line.h"

#include <gtest/gtest.h>
#include <poll.h>

#include "doorio/door_fixture.h"
#include "doorio/door_keys.h"
#include "doorio/door_output.h"
#include "doorio/port_driver.h"
#include "pty_pair.h"

namespace gabblebox::doorio {
namespace {

using namespace std::chrono_literals;
using testing::ClosedForTest;
using testing::DoorFixture;

TEST(DoorSendRaw, WaitsWhileTheRingWouldOverflow) {
  DoorFixture f;
  constexpr auto kWaitTime = 10ms;
  f.line.SetReader(100);  // a slow caller: 100 bytes per wait
  f.line.AdvanceOnWait(&f.clock, kWaitTime);
  const auto start = f.clock.Monotonic();
  DoorSendRaw(f.door, std::string(8000, 'a'));
  EXPECT_EQ(f.line.waits, 0u);
  DoorSendRaw(f.door, std::string(500, 'b'));
  // 8000 + 500 exceeds 8192 until 308 bytes are read: four waits.
  EXPECT_EQ(f.line.waits, 4u);
  EXPECT_EQ(f.line.OutputQueued(), 8100u);
  EXPECT_EQ(f.clock.Monotonic() - start, 4 * kWaitTime);
  EXPECT_EQ(f.Sent(), std::string(8000, 'a') + std::string(500, 'b'));
}

TEST(DoorSendRaw, ATextLongerThanTheRingGoesInPieces) {
  DoorFixture f;
  f.line.SetReader(3000);
  std::string text;
  for (int i = 0; i < 20000; ++i) text += static_cast<char>('a' + i % 26);
  DoorSendRaw(f.door, text);
  EXPECT_EQ(f.Sent(), text);
  EXPECT_GT(f.line.waits, 0u);
}

TEST(DoorQueueText, CharactersThatDoNotFitWaitInsteadOfBeingLost) {
  DoorFixture f;
  f.line.SetReader(1000);
  std::string text;
  for (int i = 0; i < 20000; ++i) text += static_cast<char>('a' + i % 26);
  DoorPrint(f.door, text, 0);
  EXPECT_GE(f.line.refused, 1u);  // the ring was full
  EXPECT_EQ(f.Sent(), text);
}

TEST(DoorLine, LocalModeSendsAndReceivesNothing) {
  DoorFixture f;
  f.line.Type("k");
  f.door.caller.baud_rate = 1;  // the line object stays, as after a carrier loss
  f.line.HangUp();
  DoorSendRaw(f.door, "x");
  EXPECT_EQ(DoorCarrier(f.door), 1);
  EXPECT_EQ(DoorWaiting(f.door), 0u);
  std::string key = "old";
  DoorReadByte(f.door, key);
  EXPECT_EQ(key, "old");
  EXPECT_EQ(f.Sent(), "");
  EXPECT_EQ(f.closes, 0);
}

TEST(DoorLine, ReadsTheCallersBytes) {
  DoorFixture f;
  f.line.Type("hi");
  EXPECT_EQ(DoorWaiting(f.door), 2u);
  std::string key;
  DoorReadByte(f.door, key);
  EXPECT_EQ(key, "h");
}

TEST(CarrierLoss, StopsTheOutputAndClosesOnce) {
  DoorFixture f;
  DoorPrint(f.door, "before", 1);
  f.line.HangUp();
  EXPECT_EQ(DoorCarrier(f.door), 0);
  EXPECT_THROW(DoorWrite(f.door, "after", false, 1, 14), ClosedForTest);
  EXPECT_EQ(f.closes, 1);
  EXPECT_TRUE(f.door.session.carrier_lost);
  EXPECT_TRUE(f.door.caller.IsLocal());
  EXPECT_EQ(f.RowTrimmed(1), "before");
  EXPECT_EQ(f.RowTrimmed(2), "");
  EXPECT_EQ(f.RowTrimmed(3), "Carrier Dropped...");
  EXPECT_EQ(f.screen.AttributeAt(3, 1), 0x0C);
  EXPECT_EQ(f.screen.VisibleCursor(), (platform::ScreenPosition{4, 1}));
  EXPECT_EQ(f.Sent(), "before\r\n");
  // Now local: later output (the closing texts) shows here and closes nothing.
  DoorWrite(f.door, "Closing Door ", false, 0, 10);
  EXPECT_EQ(f.closes, 1);
  EXPECT_EQ(f.RowTrimmed(4), "Closing Door");
}

TEST(CarrierLoss, FoundMidTextByTheNextSend) {
  const struct {
    const char* text;
    std::uint64_t hang_up_after;  // bytes queued when the carrier drops
    const char* shown;            // row 1 when the output stops
  } cases[] = {
      {"@X0Chello@X0Eworld", 12, "hello"},  // the first colour sequence tips it over
      {"ab@NOSUCH@cd", 2, "ab"},            // an empty macro value is still a send
  };
  for (const auto& c : cases) {
    DoorFixture f;
    f.line.HangUpAfter(c.hang_up_after);
    EXPECT_THROW(DoorPrint(f.door, c.text, 1), ClosedForTest) << c.text;
    EXPECT_EQ(f.closes, 1) << c.text;
    EXPECT_EQ(f.RowTrimmed(1), c.shown) << c.text;  // the empty line ends this row
    EXPECT_EQ(f.RowTrimmed(2), "Carrier Dropped...") << c.text;
  }
}

TEST(CarrierLoss, FoundAfterTheWalk) {
  DoorFixture f;
  f.line.HangUpAfter(1);
  EXPECT_THROW(DoorPrint(f.door, "abc", 0), ClosedForTest);
  EXPECT_EQ(f.RowTrimmed(1), "abc");
  EXPECT_EQ(f.RowTrimmed(2), "Carrier Dropped...");
}

TEST(CarrierLoss, FoundWhileWaitingForRoom) {
  DoorFixture f;
  f.line.SetReader(0);  // nobody reads, then the line drops
  DoorSendRaw(f.door, std::string(8000, 'a'));
  f.line.HangUpOnWait(3);
  EXPECT_THROW(DoorSendRaw(f.door, std::string(500, 'b')), ClosedForTest);
  EXPECT_EQ(f.line.waits, 3u);
  EXPECT_EQ(f.closes, 1);
  EXPECT_EQ(f.line.AllSent(), std::string(8000, 'a'));
}

TEST(CarrierLoss, WithoutCloseCodeTheSessionEndsWithDoorClosed) {
  DoorFixture f;
  f.door.hooks.close = nullptr;
  f.line.HangUp();
  EXPECT_THROW(DoorNewLines(f.door, 1), DoorClosed);
  int calls = 0;
  DoorFixture g;
  g.door.hooks.close = [&](Door&) { ++calls; };  // a close that returns
  g.line.HangUp();
  EXPECT_THROW(DoorPrint(g.door, "x@X0C", 0), DoorClosed);
  EXPECT_EQ(calls, 1);
}

// The device under the line until it has something to report (bytes pass a
// pty asynchronously); the door itself is not asked to wait.
void UntilTheDeviceReports(const platform::SerialLine& serial, short events) {
  pollfd entry{serial.PollEntry().fd, events, 0};
  ASSERT_EQ(::poll(&entry, 1, 5000), 1);
}

TEST(DoorLineOnPty, KeysAndAHangUpOnTheDeviceAreSeenWithoutAWait) {
  platform::PtyPair pty;
  PortDriver driver([slave = pty.SlavePath()](const std::string&) { return std::optional(slave); });
  ASSERT_EQ(driver.Open(1, {2400, 0, 1, 8}), platform::kSerialOk);
  SerialRemoteLine remote(driver.Line());
  DoorFixture f;
  f.door.line = &remote;

  // A caller's key during output that never waits (a file on display).
  pty.WriteSome("k");
  UntilTheDeviceReports(driver.Line(), POLLIN);
  std::string key;
  DoorReadByte(f.door, key);
  EXPECT_EQ(key, "k");
  pty.WriteSome("j");
  UntilTheDeviceReports(driver.Line(), POLLIN);
  EXPECT_EQ(DoorRemoteKey(f.door), "j");

  pty.CloseMaster();
  UntilTheDeviceReports(driver.Line(), POLLIN);
  EXPECT_THROW(DoorWaiting(f.door), ClosedForTest);
  EXPECT_EQ(f.closes, 1);
}

}  // namespace
}  // namespace gabblebox::doorio
