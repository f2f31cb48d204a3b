#include "platform/serial_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "pty_pair.h"
#include "platform/serial_device_path.h"
#include "platform/serial_termios.h"

namespace gabblebox::platform {
namespace {

using namespace std::chrono_literals;

// Waits on the line (in real time) until its bytes have come or a few seconds
// pass; bytes cross a pty asynchronously.
void WaitForInput(SerialLine& line, std::size_t n) {
  SystemClock clock;
  const MonoTime give_up = clock.Monotonic() + 5s;
  while (line.Waiting() < n && clock.Monotonic() < give_up) {
    line.Wait(clock, {give_up});
  }
}

TEST(SerialDevicePath, EnvironmentNamesThePortElseTheStandardDevice) {
  const EnvironmentLookup env = [](const std::string& name) -> std::optional<std::string> {
    if (name == "NATTERPORT_COM2") return "/dev/ttyUSB0";
    if (name == "NATTERPORT_COM3") return "";
    return std::nullopt;
  };
  EXPECT_EQ(SerialDevicePath(2, env), "/dev/ttyUSB0");
  EXPECT_EQ(SerialDevicePath(1, env), "/dev/ttyS0");
  EXPECT_EQ(SerialDevicePath(3, env), "/dev/ttyS2");  // set but empty: not a path
  EXPECT_EQ(SerialDevicePath(16, nullptr), "/dev/ttyS15");
}

TEST(OpenLineTermios, FramingTable) {
  struct Case {
    LineSettings s;
    unsigned size, parity_bits;
    bool two_stop;
  };
  const Case cases[] = {
      {{2400, 0, 1, 8}, CS8, 0, false},
      {{2400, 1, 1, 7}, CS7, PARENB | PARODD, false},
      {{2400, 2, 1, 7}, CS7, PARENB, false},
      {{2400, 3, 2, 6}, CS6, PARENB | PARODD | CMSPAR, true},
      {{2400, 4, 2, 5}, CS5, PARENB | CMSPAR, true},
  };
  LineTermios cooked{};
  cooked.c_iflag = ICRNL | IXON | BRKINT;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
  cooked.c_cflag = B9600 | CS8 | PARENB | CSTOPB | HUPCL | CLOCAL;
  for (const Case& c : cases) {
    const LineTermios t = OpenLineTermios(cooked, c.s, false);
    EXPECT_EQ(t.c_cflag & CSIZE, c.size) << c.s.data_bits;
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parity_bits) << c.s.parity;
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.two_stop);
    EXPECT_EQ(t.c_cflag & (HUPCL | CRTSCTS), 0u);
    EXPECT_NE(t.c_cflag & CLOCAL, 0u);  // kept as found
    EXPECT_EQ(t.c_iflag & (ICRNL | IXON | BRKINT), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_cc[VMIN], 1);
  }
  EXPECT_NE(OpenLineTermios(cooked, {}, true).c_cflag & CRTSCTS, 0u);
}

TEST(SerialLine, EveryAcceptedSpeedReachesTheDevice) {
  PtyPair pty;
  SerialLine line;
  for (int bps : {50, 75, 110, 134, 150, 300, 600, 1200, 1800, 2000, 2400, 4800, 9600, 14400, 19200,
                  38400, 57600, 115200}) {
    ASSERT_EQ(line.Open(pty.SlavePath(), {bps, 0, 1, 8}), kSerialOk) << bps;
    const int fd = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    const std::optional<LineTermios> t = ReadLineTermios(fd);
    close(fd);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->c_cflag & CBAUD, SpeedFlagFor(bps)) << bps;
    EXPECT_EQ(t->c_ospeed, static_cast<unsigned>(bps));
  }
  EXPECT_EQ(SpeedFlagFor(2000), static_cast<unsigned>(BOTHER));
  EXPECT_EQ(SpeedFlagFor(14400), static_cast<unsigned>(BOTHER));
}

TEST(SerialLine, SettingsThePtyKeepsAreAppliedAndCloseRestoresTheSavedOnesWithoutHupcl) {
  PtyPair pty;
  // The board's settings: cooked, 9600, HUPCL on.
  const int board = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  LineTermios before = *ReadLineTermios(board);
  before.c_cflag = (before.c_cflag & ~CBAUD) | B9600 | HUPCL;
  before.c_lflag |= ICANON | ECHO;
  ASSERT_TRUE(WriteLineTermios(board, before));
  before = *ReadLineTermios(board);

  SerialLine line;
  ASSERT_EQ(line.Open(pty.SlavePath(), {19200, 3, 2, 8}), kSerialOk);
  ASSERT_EQ(line.SetClearToSend(true), kSerialOk);
  LineTermios open_now = *ReadLineTermios(board);
  // A pty forces 8 data bits and no parity enable, but keeps the rest.
  EXPECT_EQ(open_now.c_cflag & CBAUD, static_cast<unsigned>(B19200));
  EXPECT_NE(open_now.c_cflag & CMSPAR, 0u);
  EXPECT_NE(open_now.c_cflag & PARODD, 0u);
  EXPECT_NE(open_now.c_cflag & CSTOPB, 0u);
  EXPECT_NE(open_now.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(open_now.c_cflag & HUPCL, 0u);
  EXPECT_EQ(open_now.c_lflag & (ICANON | ECHO), 0u);

  line.Close();
  const LineTermios after = *ReadLineTermios(board);
  close(board);
  EXPECT_EQ(after.c_cflag, before.c_cflag & ~HUPCL);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_ospeed, before.c_ospeed);
}

TEST(SerialLine, OpenErrors) {
  PtyPair pty;
  struct Case {
    LineSettings s;
    int code;
  };
  const Case cases[] = {
      {{0, 0, 1, 8}, kSerialBadSpeed},     {{2400, 5, 1, 8}, kSerialBadParity},
      {{2400, -1, 1, 8}, kSerialBadParity}, {{2400, 0, 0, 8}, kSerialBadStopBits},
      {{2400, 0, 3, 8}, kSerialBadStopBits}, {{2400, 0, 1, 4}, kSerialBadDataBits},
      {{2400, 0, 1, 9}, kSerialBadDataBits},
  };
  for (const Case& c : cases) {
    SerialLine line;
    EXPECT_EQ(line.Open(pty.SlavePath(), c.s), c.code);
    EXPECT_FALSE(line.IsOpen());
  }
  SerialLine line;
  EXPECT_EQ(line.Open("/nonexistent/ttyS9", {}), kSerialBadPort);
  EXPECT_NE(line.OpenFailure().find("/nonexistent/ttyS9"), std::string::npos);
  EXPECT_EQ(line.Open("/dev/null", {}), kSerialBadPort);  // no terminal
  EXPECT_EQ(line.Send("x"), kSerialNotOpen);
  EXPECT_EQ(line.SetClearToSend(true), kSerialNotOpen);
}

TEST(SerialLine, BytesGoBothWays) {
  PtyPair pty;
  SerialLine line;
  ASSERT_EQ(line.Open(pty.SlavePath(), {}), kSerialOk);
  ASSERT_EQ(line.Send("hello\r\n"), kSerialOk);
  EXPECT_EQ(pty.ReadAtLeast(7), "hello\r\n");  // no output processing
  ASSERT_EQ(pty.WriteSome("ab\rc"), 4u);
  WaitForInput(line, 4);
  EXPECT_EQ(line.Waiting(), 4u);
  EXPECT_EQ(line.Read(2), "ab");
  EXPECT_EQ(line.Read(10), "\rc");  // no input processing
  EXPECT_EQ(line.Waiting(), 0u);
}

TEST(SerialLine, ASendThatDoesNotFitIsRefusedWhole) {
  PtyPair pty;
  SerialLine line;
  ASSERT_EQ(line.Open(pty.SlavePath(), {}), kSerialOk);
  line.Hold();  // nothing leaves the ring meanwhile
  ASSERT_EQ(line.Send(std::string(8000, 'a')), kSerialOk);
  EXPECT_EQ(line.Send(std::string(193, 'b')), kSerialNoRoom);
  EXPECT_EQ(line.OutputQueued(), 8000u);
  EXPECT_EQ(line.Send(std::string(192, 'c')), kSerialOk);
  EXPECT_EQ(line.OutputQueued(), 8192u);
  EXPECT_EQ(line.Send("d"), kSerialNoRoom);
  EXPECT_EQ(pty.ReadAvailable(), "");

  line.Release();
  SystemClock clock;
  EXPECT_EQ(line.Wait(clock, {clock.Monotonic() + 5s, -1, false, 8192}), LineWaitEnd::kOutputRoom);
  const std::string got = pty.ReadAtLeast(8192);
  EXPECT_EQ(got, std::string(8000, 'a') + std::string(192, 'c'));
}

TEST(SerialLine, InputBeyond8192BytesIsDroppedAndCounted) {
  PtyPair pty;
  SerialLine line;
  ASSERT_EQ(line.Open(pty.SlavePath(), {}), kSerialOk);
  std::string sent;
  for (int i = 0; i < 8192 + 1000; ++i) sent.push_back(static_cast<char>('A' + i % 26));
  SystemClock clock;
  const MonoTime give_up = clock.Monotonic() + 10s;
  std::size_t written = 0;
  while (line.Waiting() + line.Overruns() < sent.size() && clock.Monotonic() < give_up) {
    written += pty.WriteSome(std::string_view(sent).substr(written));
    line.Wait(clock, {clock.Monotonic() + 100ms, -1, false});
  }
  EXPECT_EQ(line.Waiting(), 8192u);
  EXPECT_EQ(line.Overruns(), 1000u);
  EXPECT_EQ(line.Read(9000), sent.substr(0, 8192));  // the first bytes, in order
}

TEST(SerialLine, CarrierWhileTheFarEndIsConnectedLostAndLatchedAfterTheHangUp) {
  PtyPair pty;
  SerialLine line;
  ASSERT_EQ(line.Open(pty.SlavePath(), {}), kSerialOk);
  EXPECT_TRUE(line.Carrier());
  EXPECT_EQ(line.ModemStatus() & (kModemCarrier | kModemClearToSend),
            kModemCarrier | kModemClearToSend);
  ASSERT_EQ(pty.WriteSome("bye"), 3u);
  WaitForInput(line, 3);
  pty.CloseMaster();

  SystemClock clock;
  EXPECT_EQ(line.Wait(clock, {clock.Monotonic() + 5s}), LineWaitEnd::kInput);
  EXPECT_EQ(line.Read(3), "bye");  // what came before the hang-up is still read
  EXPECT_EQ(line.Wait(clock, {clock.Monotonic() + 5s}), LineWaitEnd::kCarrierLost);
  EXPECT_FALSE(line.Carrier());
  EXPECT_EQ(line.ModemStatus(), 0);
  EXPECT_EQ(line.PollEntry().fd, -1);  // no more polling of the dead line
  line.Pump();
  EXPECT_FALSE(line.Carrier());
  EXPECT_EQ(line.Send("lost"), kSerialOk);  // queued, and dropped: nobody is there
  EXPECT_EQ(line.OutputQueued(), 0u);
}

TEST(SerialLine, HeldLineIsLeftAloneUntilReleased) {
  PtyPair pty;
  SerialLine line;
  ASSERT_EQ(line.Open(pty.SlavePath(), {}), kSerialOk);
  line.Hold();
  EXPECT_EQ(line.PollEntry().fd, -1);
  ASSERT_EQ(pty.WriteSome("key"), 3u);
  ASSERT_EQ(line.Send("out"), kSerialOk);
  FakeClock fake;
  EXPECT_EQ(line.Wait(fake, {fake.Monotonic()}), LineWaitEnd::kDeadline);
  EXPECT_EQ(line.Waiting(), 0u);
  EXPECT_EQ(line.OutputQueued(), 3u);

  line.Release();
  WaitForInput(line, 3);
  EXPECT_EQ(line.Read(3), "key");
  EXPECT_EQ(pty.ReadAtLeast(3), "out");
}

TEST(SerialLine, ReopenGivesTheSameSettingsAndClearToSend) {
  PtyPair pty;
  SerialLine line;
  ASSERT_EQ(line.Open(pty.SlavePath(), {4800, 2, 1, 7}), kSerialOk);
  line.SetClearToSend(true);
  EXPECT_EQ(line.Reopen(), kSerialNotOpen);  // only after a close
  line.Close();
  EXPECT_FALSE(line.IsOpen());
  EXPECT_EQ(line.Send("x"), kSerialNotOpen);
  ASSERT_EQ(line.Reopen(), kSerialOk);
  EXPECT_EQ(line.Settings(), (LineSettings{4800, 2, 1, 7}));
  EXPECT_TRUE(line.ClearToSend());
  const int fd = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  const LineTermios t = *ReadLineTermios(fd);
  close(fd);
  EXPECT_EQ(t.c_cflag & CBAUD, static_cast<unsigned>(B4800));
  EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
  EXPECT_TRUE(line.Carrier());
}

TEST(SerialLine, WaitEndsOnTheKeyboardAndAtTheDeadline) {
  PtyPair pty;
  SerialLine line;
  ASSERT_EQ(line.Open(pty.SlavePath(), {}), kSerialOk);
  int keyboard[2];
  ASSERT_EQ(pipe(keyboard), 0);
  FakeClock clock;
  EXPECT_EQ(line.Wait(clock, {clock.Monotonic(), keyboard[0]}), LineWaitEnd::kDeadline);
  ASSERT_EQ(write(keyboard[1], "k", 1), 1);
  EXPECT_EQ(line.Wait(clock, {clock.Monotonic() + 1h, keyboard[0]}), LineWaitEnd::kKeyboard);
  close(keyboard[1]);
  char c;
  ASSERT_EQ(read(keyboard[0], &c, 1), 1);
  EXPECT_EQ(line.Wait(clock, {clock.Monotonic() + 1h, keyboard[0]}), LineWaitEnd::kKeyboardGone);
  close(keyboard[0]);
}

}  // namespace
}  // namespace gabblebox::platform
