#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/fd_io.h"
#include "platform/poll_wait.h"
#include "platform/unix_socket.h"

namespace gabblebox::platform {
namespace {

using End = Transfer::End;

TEST(Socket, EachTransferSaysWhatHappenedAndAGonePeerRaisesNoSignal) {
  auto [ours, theirs] = SocketPair();
  ASSERT_TRUE(ours.Valid() && theirs.Valid());
  EXPECT_TRUE(IsSocket(ours.Fd()));
  std::array<char, 16> buffer{};
  // A blocking socket with nothing waiting is not waited on.
  EXPECT_EQ(ours.ReceiveSome(buffer).end, End::kWouldBlock);

  ASSERT_TRUE(theirs.SendAll("hello"));
  const Transfer got = ours.ReceiveSome(buffer);
  EXPECT_EQ(got.end, End::kMoved);
  EXPECT_EQ(std::string(buffer.data(), got.bytes), "hello");

  // The end of what the peer sends, then the peer gone: sending to it is a
  // kClosed or a false, never SIGPIPE (which would end this test).
  theirs.ShutdownWrite();
  EXPECT_EQ(ours.ReceiveSome(buffer).end, End::kClosed);
  theirs.Reset();
  EXPECT_EQ(ours.SendSome("x").end, End::kClosed);
  EXPECT_FALSE(ours.SendAll("x"));
}

TEST(Socket, AFullSocketTakesPartThenNothingWithoutWaiting) {
  auto [ours, theirs] = SocketPair();
  const std::string block(1 << 20, 'x');  // more than a socket buffers
  const Transfer first = ours.SendSome(block);
  EXPECT_EQ(first.end, End::kMoved);
  EXPECT_LT(first.bytes, block.size());
  EXPECT_EQ(ours.SendSome(block).end, End::kWouldBlock);
  // What was taken reaches the peer, whose end then reads as ready.
  std::array<PollFd, 1> fds{PollFd{theirs.Fd()}};
  ASSERT_TRUE(PollUntilReady(fds));
  EXPECT_TRUE(fds[0].readable);
  std::array<char, 4096> buffer{};
  EXPECT_EQ(ReadSome(theirs.Fd(), buffer).end, End::kMoved);
}

TEST(Socket, NotASocketIsSaidSo) {
  EXPECT_FALSE(IsSocket(-1));
  UniqueFd null_device = OpenNullDevice();
  ASSERT_TRUE(null_device.Valid());
  EXPECT_FALSE(IsSocket(null_device.Get()));
  std::array<char, 4> buffer{};
  EXPECT_EQ(ReadSome(null_device.Get(), buffer).end, End::kClosed);  // end of file
  EXPECT_TRUE(WriteAll(null_device.Get(), "gone"));
}

}  // namespace
}  // namespace gabblebox::platform
