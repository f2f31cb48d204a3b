#include "platform/serial_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/serial_termios.h"

namespace gabblebox::platform {

struct SerialLine::Saved {
  LineTermios found;  // as the device was at open
};

namespace {

// How often a wait looks at the modem lines of a real serial device, whose
// DCD drop the kernel may not report through poll() (CLOCAL set).
constexpr std::chrono::milliseconds kModemLinePeriod{100};
// Most bytes one Pump() reads and drops while the input ring is full, so that
// a far end that never stops sending cannot keep the door in one Pump().
constexpr std::size_t kMostDroppedPerPump = 64 * 1024;
// Pty-like devices have no modem lines; while connected they read as a
// modem with carrier, data-set-ready and clear-to-send up.
constexpr std::uint8_t kConnectedWithoutLines = kModemCarrier | kModemDataSetReady | kModemClearToSend;

std::uint8_t ModemStatusFrom(int lines) {
  std::uint8_t status = 0;
  if (lines & TIOCM_CTS) status |= kModemClearToSend;
  if (lines & TIOCM_DSR) status |= kModemDataSetReady;
  if (lines & TIOCM_RNG) status |= kModemRing;
  if (lines & TIOCM_CD) status |= kModemCarrier;
  return status;
}

bool SpeedTaken(const LineTermios& t, int bits_per_second) {
  const unsigned flag = SpeedFlagFor(bits_per_second);
  if ((t.c_cflag & CBAUD) != flag) return false;
  if (flag != BOTHER) return true;
  // A UART reaches an odd speed through a whole divisor: within 5% will do.
  const long got = static_cast<long>(t.c_ospeed);
  return std::labs(got - bits_per_second) * 20 <= bits_per_second;
}

}  // namespace

SerialLine::SerialLine() = default;

SerialLine::~SerialLine() { Close(); }

int SerialLine::Open(const std::string& path, const LineSettings& settings) {
  if (settings.bits_per_second <= 0) return kSerialBadSpeed;
  if (settings.parity < 0 || settings.parity > 4) return kSerialBadParity;
  if (settings.stop_bits < 1 || settings.stop_bits > 2) return kSerialBadStopBits;
  if (settings.data_bits < 5 || settings.data_bits > 8) return kSerialBadDataBits;

  const bool was_open = IsOpen();
  if (!was_open) {
    open_failure_.clear();
    clear_to_send_ = false;  // switched on by its own call after the open
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      open_failure_ = path + ": " + std::strerror(errno);
      return kSerialBadPort;
    }
    std::optional<LineTermios> found = ReadLineTermios(fd);
    if (!found) {
      open_failure_ = path + ": " + std::strerror(errno);
      ::close(fd);
      return kSerialBadPort;
    }
    int lines = 0;
    has_modem_lines_ = ioctl(fd, TIOCMGET, &lines) == 0;
    fd_ = fd;
    path_ = path;
    saved_ = std::make_unique<Saved>(Saved{*found});
  }
  const LineSettings previous = settings_;
  settings_ = settings;
  if (!Apply()) {
    const bool refused_speed = errno == EINVAL || errno == 0;
    open_failure_ = path_ + ": " + (refused_speed ? "speed not taken" : std::strerror(errno));
    if (was_open) {
      settings_ = previous;
      Apply();
    } else {
      Close();
    }
    return refused_speed ? kSerialBadSpeed : kSerialBadPort;
  }
  held_ = false;
  hung_up_ = false;
  input_.Clear();
  output_.Clear();
  overruns_ = 0;
  ReadModemLines();
  return kSerialOk;
}

bool SerialLine::Apply() {
  errno = 0;
  const LineTermios wanted = OpenLineTermios(saved_->found, settings_, clear_to_send_);
  if (!WriteLineTermios(fd_, wanted)) return false;
  std::optional<LineTermios> now = ReadLineTermios(fd_);
  if (!now) return false;
  if (!SpeedTaken(*now, settings_.bits_per_second)) {
    errno = 0;
    return false;
  }
  return true;
}

void SerialLine::Close() {
  if (fd_ < 0) return;
  // A hung-up line cannot take the bytes still in the kernel; without the
  // flush a serial close would wait for them for up to its closing time.
  if (hung_up_) ioctl(fd_, TCFLSH, TCOFLUSH);
  // HUPCL stays off in what is put back: with it, this close (when it is the
  // last one of the device) would lower DTR and hang up the caller.
  WriteLineTermios(fd_, RestoredLineTermios(saved_->found));
  ::close(fd_);
  fd_ = -1;
  held_ = false;
  input_.Clear();
  output_.Clear();
  modem_status_ = 0;
}

int SerialLine::Reopen() {
  if (IsOpen() || path_.empty()) return kSerialNotOpen;
  const bool clear_to_send = clear_to_send_;
  const int code = Open(path_, settings_);
  if (code == kSerialOk && clear_to_send) SetClearToSend(true);
  return code;
}

int SerialLine::SetClearToSend(bool on) {
  if (!IsOpen()) return kSerialNotOpen;
  clear_to_send_ = on;
  if (!held_ && !hung_up_) Apply();
  return kSerialOk;
}

void SerialLine::Release() {
  if (!held_) return;
  held_ = false;
  // What ran meanwhile may have changed the line's settings.
  if (IsOpen() && !hung_up_) Apply();
}

int SerialLine::Send(std::string_view bytes) {
  if (!IsOpen()) return kSerialNotOpen;
  if (hung_up_) return kSerialOk;  // nobody is there to receive them
  if (!output_.PushAll(bytes)) return kSerialNoRoom;
  if (!held_ && !hung_up_) PumpOutput();
  return kSerialOk;
}

std::string SerialLine::Read(std::size_t count) { return input_.Take(count); }

void SerialLine::Pump() {
  if (!IsOpen() || held_ || hung_up_) return;
  PumpInput();
  if (!hung_up_) PumpOutput();
  if (!hung_up_) ReadModemLines();
}

void SerialLine::PumpInput() {
  std::array<char, 4096> scratch;
  std::size_t dropped = 0;
  for (;;) {
    std::span<char> run = input_.BackRun();
    const bool full = run.empty();
    if (full) {
      if (dropped >= kMostDroppedPerPump) return;
      run = scratch;
    }
    const ssize_t n = ::read(fd_, run.data(), run.size());
    if (n > 0) {
      if (full) {
        overruns_ += static_cast<std::uint64_t>(n);
        dropped += static_cast<std::size_t>(n);
      } else {
        input_.Commit(static_cast<std::size_t>(n));
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    HangUp();  // end of file or EIO: the far end has gone
    return;
  }
}

void SerialLine::PumpOutput() {
  while (!output_.Empty()) {
    const std::span<const char> run = output_.FrontRun();
    const ssize_t n = ::write(fd_, run.data(), run.size());
    if (n > 0) {
      output_.Drop(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    HangUp();  // EIO or EPIPE
    return;
  }
}

void SerialLine::ReadModemLines() {
  if (hung_up_) return;
  if (!has_modem_lines_) {
    modem_status_ = kConnectedWithoutLines;
    return;
  }
  int lines = 0;
  if (ioctl(fd_, TIOCMGET, &lines) != 0) {
    HangUp();
    return;
  }
  modem_status_ = ModemStatusFrom(lines);
  if (!Carrier()) HangUp();  // a DCD drop ends the call; it stays lost
}

void SerialLine::HangUp() {
  hung_up_ = true;
  modem_status_ &= static_cast<std::uint8_t>(~kModemCarrier);
  if (!has_modem_lines_) modem_status_ = 0;
  output_.Clear();  // these bytes can no longer reach anyone
}

PollFd SerialLine::PollEntry() const {
  PollFd entry;
  if (IsOpen() && !held_ && !hung_up_) {
    entry.fd = fd_;
    entry.want_write = !output_.Empty();
  }
  return entry;
}

void SerialLine::AfterPoll(const PollFd& result) {
  if (result.fd != fd_ || result.fd < 0) return;
  // Bytes that arrived before the hang-up are still read first.
  if (result.readable || result.writable || result.hung_up) Pump();
  if (result.hung_up && IsOpen() && !held_) HangUp();
}

LineWaitEnd SerialLine::Wait(const Clock& clock, const LineWait& request) {
  for (;;) {
    Pump();
    // Bytes that came before a hang-up are handed over before the loss.
    if (request.until_input && Waiting() > 0) return LineWaitEnd::kInput;
    if (IsOpen() && !held_ && !Carrier()) return LineWaitEnd::kCarrierLost;
    if (request.until_output_room > 0 && OutputFree() >= request.until_output_room) {
      return LineWaitEnd::kOutputRoom;
    }
    MonoTime until = request.deadline;
    bool cut_short = false;
    if (has_modem_lines_ && PollEntry().fd >= 0) {
      const MonoTime look_again = clock.Monotonic() + kModemLinePeriod;
      if (look_again < until) {
        until = look_again;
        cut_short = true;
      }
    }
    std::array<PollFd, 3> fds{PollEntry(), PollFd{request.keyboard_fd}, PollFd{request.signal_fd}};
    const PollEnd end = PollWait(clock, fds, until);
    AfterPoll(fds[0]);
    if (fds[2].readable) return LineWaitEnd::kSignal;
    if (fds[1].hung_up) return LineWaitEnd::kKeyboardGone;
    if (fds[1].readable) return LineWaitEnd::kKeyboard;
    if (end == PollEnd::kDeadline && !cut_short) {
      Pump();
      if (request.until_input && Waiting() > 0) return LineWaitEnd::kInput;
      if (IsOpen() && !held_ && !Carrier()) return LineWaitEnd::kCarrierLost;
      return LineWaitEnd::kDeadline;
    }
  }
}

}  // namespace gabblebox::platform
