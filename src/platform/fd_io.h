#pragma once
// Reading and writing a descriptor the way the door's relays and sockets do:
// one call says what happened (bytes moved, nothing to move yet, the other
// end gone) instead of a count and errno to be sorted out by each caller.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace gabblebox::platform {

struct Transfer {
  enum class End {
    kMoved,       // `bytes` (at least one) were read or written
    kWouldBlock,  // a non-blocking descriptor has nothing, or no room, now
    kClosed,      // end of file, the other end gone, or an error: stop using it
  };
  End end = End::kClosed;
  std::size_t bytes = 0;
};

// One read() of up to buffer.size() bytes; an interrupted read is retried.
Transfer ReadSome(int fd, std::span<char> buffer);

// Writes all of the bytes, waiting as a blocking descriptor does; false when
// the descriptor is gone before they are all out.
bool WriteAll(int fd, std::string_view bytes);

// /dev/null for reading and writing, close-on-exec: a standard stream for a
// program that must not reach what the door's own stream reaches.
UniqueFd OpenNullDevice();

// A serial device or pty opened for a program to use as its standard input
// and output: opened without waiting for carrier (O_NONBLOCK, and never
// becoming the door's controlling terminal), then made blocking as programs
// expect. Invalid, errno saying why, when either step fails.
UniqueFd OpenLineForProgram(const std::string& path);

}  // namespace gabblebox::platform
