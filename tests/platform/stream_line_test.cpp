// The line over inherited descriptors: bytes both ways through a filter, the
// room counted in the door's bytes, a hang-up as the end of the connection,
// the descriptors' mode given back, a full input buffer not read from.

#include "platform/stream_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/serial_codes.h"

namespace gabblebox::platform {
namespace {

using namespace std::chrono_literals;

// Upper-cases what goes out and doubles every "!" that comes in, with a
// reply to the peer for each "?".
class Shouting final : public StreamFilter {
 public:
  std::string Greeting() override { return "HELLO\n"; }
  void Outgoing(std::string_view bytes, std::string& wire) override {
    for (char c : bytes) wire += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  void Incoming(std::string_view wire, std::string& keys, std::string& to_peer) override {
    for (char c : wire) {
      keys += c;
      if (c == '!') keys += c;
      if (c == '?') to_peer += "ok\n";
    }
  }
};

struct Pair {
  Pair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd); }
  ~Pair() {
    for (int f : fd) {
      if (f >= 0) ::close(f);
    }
  }
  std::string ReadFar() {
    std::string out;
    char buf[65536];
    ::fcntl(fd[0], F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(fd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    return out;
  }
  int fd[2] = {-1, -1};
};

TEST(StreamLine, BytesBothWaysThroughTheFilter) {
  Pair p;
  SystemClock clock;
  Shouting filter;
  {
    StreamLine line(p.fd[1], p.fd[1], &filter);
    EXPECT_EQ(line.Send("hi there"), 0);
    EXPECT_EQ(p.ReadFar(), "HELLO\nHI THERE");
    ASSERT_EQ(::write(p.fd[0], "a!b?", 4), 4);
    LineWait wait;
    wait.deadline = clock.Monotonic() + 2s;
    EXPECT_EQ(line.Wait(clock, wait), LineWaitEnd::kInput);
    EXPECT_EQ(line.Read(100), "a!!b?");
    EXPECT_EQ(p.ReadFar(), "ok\n");  // the filter's reply went to the peer
    // The room is the door's bytes: a text as large as the buffer fits once.
    EXPECT_EQ(line.Send(std::string(StreamLine::kBufferSize + 1, 'x')), kSerialNoRoom);
    EXPECT_TRUE(line.Carrier());
    EXPECT_NE(::fcntl(p.fd[1], F_GETFL) & O_NONBLOCK, 0);
  }
  // Given back as it was found: blocking, and open (never shut down).
  EXPECT_EQ(::fcntl(p.fd[1], F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(::write(p.fd[1], "x", 1), 1);
}

TEST(StreamLine, TheEndOfTheConnectionIsACarrierLossAfterTheLastBytes) {
  Pair p;
  SystemClock clock;
  StreamLine line(p.fd[1], p.fd[1]);
  ASSERT_EQ(::write(p.fd[0], "bye", 3), 3);
  ::close(p.fd[0]);
  p.fd[0] = -1;
  LineWait wait;
  wait.deadline = clock.Monotonic() + 2s;
  EXPECT_EQ(line.Wait(clock, wait), LineWaitEnd::kInput);  // what came before the hang-up first
  EXPECT_EQ(line.Read(10), "bye");
  EXPECT_EQ(line.Wait(clock, wait), LineWaitEnd::kCarrierLost);
  EXPECT_FALSE(line.Carrier());
  EXPECT_EQ(line.Send("gone"), 0);  // dropped: nobody is there
}

TEST(StreamLine, AFullInputBufferWaitsForTheDoorWithoutBeingRead) {
  Pair p;
  SystemClock clock;
  StreamLine line(p.fd[1], p.fd[1]);
  const std::string flood(StreamLine::kBufferSize + 5000, 'f');
  ASSERT_EQ(::write(p.fd[0], flood.data(), flood.size()), static_cast<ssize_t>(flood.size()));
  LineWait pause;  // a pause that does not end on input, as the paging dots are
  pause.until_input = false;
  pause.deadline = clock.Monotonic() + 100ms;
  EXPECT_EQ(line.Wait(clock, pause), LineWaitEnd::kDeadline);
  EXPECT_EQ(line.Waiting(), StreamLine::kBufferSize);  // the rest stays in the socket
  EXPECT_EQ(line.Read(StreamLine::kBufferSize).size(), StreamLine::kBufferSize);
  line.Pump();
  EXPECT_EQ(line.Waiting(), 5000u);
}

}  // namespace
}  // namespace gabblebox::platform

namespace gabblebox::platform {
namespace {

// A program run on the line shares its open file and may turn non-blocking
// mode off (a shell does, "turning off NDELAY mode"). The line must not then
// block in a read or write: the socket's one-second receive timeout makes a
// read that blocks come back, so the fault fails the test instead of
// hanging it.
TEST(StreamLine, NonBlockingModeTurnedOffByAnotherProgramIsSetAgain) {
  Pair p;
  const timeval second{1, 0};
  ASSERT_EQ(::setsockopt(p.fd[1], SOL_SOCKET, SO_RCVTIMEO, &second, sizeof second), 0);
  StreamLine line(p.fd[1], p.fd[1]);
  for (int round = 0; round < 2; ++round) {
    ::fcntl(p.fd[1], F_SETFL, ::fcntl(p.fd[1], F_GETFL) & ~O_NONBLOCK);
    ASSERT_EQ(::write(p.fd[0], "k", 1), 1);
    if (round == 0) {
      line.Pump();
    } else {
      SystemClock clock;
      EXPECT_EQ(line.Wait(clock, LineWait{.deadline = clock.Monotonic() + 5s, .until_input = true}),
                LineWaitEnd::kInput);
    }
    EXPECT_NE(::fcntl(p.fd[1], F_GETFL) & O_NONBLOCK, 0) << "round " << round;
    EXPECT_EQ(line.Read(1), "k");
    EXPECT_EQ(line.Send("out"), 0);
    EXPECT_EQ(p.ReadFar(), "out");
  }
}

}  // namespace
}  // namespace gabblebox::platform
