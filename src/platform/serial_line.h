#pragma once
// The caller's line: a serial device (or a pty) driven without blocking, with
// the driver's 8192-byte input and output rings between the device and the
// door. Nothing runs behind the door's back: Pump() moves bytes between the
// rings and the device and reads the modem lines, and every wait (Wait(), or
// a caller's own PollWait with PollEntry()/AfterPoll()) pumps whenever the
// line is ready, so output keeps flowing and input keeps arriving while the
// door waits.
//
// Carrier is the DCD line where the device has modem lines. A device without
// them (a pty) has carrier while the far end is connected. A hang-up (EIO,
// end of file, POLLHUP) or a DCD drop is a carrier loss and stays one until
// the line is opened again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/poll_wait.h"
#include "platform/ring_buffer.h"
#include "platform/serial_codes.h"
#include "platform/serial_settings.h"

namespace gabblebox::platform {

// Modem-status bits as the door reads them.
inline constexpr std::uint8_t kModemClearToSend = 0x10;
inline constexpr std::uint8_t kModemDataSetReady = 0x20;
inline constexpr std::uint8_t kModemRing = 0x40;
inline constexpr std::uint8_t kModemCarrier = 0x80;

struct LineWait {
  MonoTime deadline;
  int keyboard_fd = -1;              // the local keyboard, or -1
  bool until_input = true;           // end once the caller's bytes are waiting
  std::size_t until_output_room = 0; // end once this many bytes fit in the output ring (0: no)
  int signal_fd = -1;                // the signal watch's fd (SignalWatch::Fd), or -1
};

// kSignal: the signal fd is readable; the wait ends so the door can act on it.
enum class LineWaitEnd { kInput, kKeyboard, kKeyboardGone, kOutputRoom, kCarrierLost, kDeadline, kSignal };

class SerialLine {
 public:
  static constexpr std::size_t kBufferSize = 8192;

  SerialLine();
  ~SerialLine();  // closes as Close() does
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  // Opens the device and configures it; the device's own settings are kept to
  // be put back at Close(). On an open line the new settings replace the
  // current ones and the saved settings stay. Codes: kSerialBadParity,
  // kSerialBadStopBits, kSerialBadDataBits for settings out of range;
  // kSerialBadSpeed for a speed the device does not take; kSerialBadPort for
  // a device that cannot be opened or is no terminal (OpenFailure() says why).
  int Open(const std::string& path, const LineSettings& settings);
  // Puts the saved settings back (without lowering DTR) and closes the
  // device. Queued output that has not reached the device is lost.
  void Close();
  // Opens the same device again with the same settings, clear-to-send
  // included, after Close().
  int Reopen();

  bool IsOpen() const { return fd_ >= 0; }
  // The open device's descriptor (-1 when closed), to tell which terminal it is.
  int Fd() const { return fd_; }
  const LineSettings& Settings() const { return settings_; }
  const std::string& Path() const { return path_; }
  const std::string& OpenFailure() const { return open_failure_; }

  // Hardware flow control (RTS/CTS): the transmitter waits for the modem's
  // clear-to-send while it is on.
  int SetClearToSend(bool on);
  bool ClearToSend() const { return clear_to_send_; }

  // While held the driver leaves the device alone (a program run from the
  // door may use it); Release() puts the line's settings back.
  void Hold() { held_ = true; }
  void Release();
  bool Held() const { return held_; }

  // Queues all of the bytes or none (kSerialNoRoom), kSerialNotOpen when the
  // line is not open, and starts sending at once. After a hang-up the bytes
  // are dropped: nobody is there to receive them.
  int Send(std::string_view bytes);
  // Up to count received bytes, oldest first.
  std::string Read(std::size_t count);
  std::size_t Waiting() const { return input_.Count(); }
  std::size_t OutputQueued() const { return output_.Count(); }
  std::size_t OutputFree() const { return output_.Free(); }
  // Received bytes dropped because the input ring was full.
  std::uint64_t Overruns() const { return overruns_; }

  // The last modem status: kModemCarrier, kModemClearToSend and the others.
  std::uint8_t ModemStatus() const { return modem_status_; }
  bool Carrier() const { return (modem_status_ & kModemCarrier) != 0; }

  // Moves bytes between the rings and the device as far as it goes without
  // blocking and reads the modem lines. Does nothing while held or closed.
  void Pump();

  // The line's part of a poll: -1 while it has nothing to wait for (closed,
  // held or hung up); writable is asked for only while output is queued.
  PollFd PollEntry() const;
  // Takes the poll's result: a hang-up is a carrier loss; then pumps.
  void AfterPoll(const PollFd& result);

  // Sleeps until the request is met, the keyboard has a key, a signal has
  // come, the carrier is lost or the deadline passes; the line is pumped throughout. Where the
  // device has modem lines the sleep is cut into short pieces so that a DCD
  // drop the kernel does not report is still seen. Bytes already received are
  // reported (kInput) before a carrier loss, so nothing the caller sent before
  // hanging up is lost to the wait.
  LineWaitEnd Wait(const Clock& clock, const LineWait& request);

 private:
  struct Saved;

  void PumpInput();
  void PumpOutput();
  void ReadModemLines();
  void HangUp();
  bool Apply();

  int fd_ = -1;
  std::string path_;
  LineSettings settings_;
  std::string open_failure_;
  std::unique_ptr<Saved> saved_;  // the device's settings found at open
  bool clear_to_send_ = false;
  bool held_ = false;
  bool hung_up_ = false;
  bool has_modem_lines_ = false;
  std::uint8_t modem_status_ = 0;
  std::uint64_t overruns_ = 0;
  ByteRing<kBufferSize> input_;
  ByteRing<kBufferSize> output_;
};

}  // namespace gabblebox::platform
