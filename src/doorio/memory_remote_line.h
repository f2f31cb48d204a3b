#pragma once
// A caller's line in memory, for tests and benchmarks: records every byte
// the caller has read, and plays a caller who reads at once, slowly or not at
// all, who types, and who hangs up.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "doorio/remote_line.h"
#include "platform/clock.h"

namespace gabblebox::doorio {

class MemoryRemoteLine final : public RemoteLine {
 public:
  static constexpr std::size_t kReadsAtOnce = static_cast<std::size_t>(-1);

  // Bytes the caller has read, in order.
  std::string received;

  // How fast the caller reads: kReadsAtOnce takes every byte as it is queued
  // (nothing ever waits in the ring); otherwise this many bytes leave the
  // ring on each wait, and 0 means nobody reads.
  void SetReader(std::size_t bytes_per_wait) { reader_ = bytes_per_wait; }
  // Each wait moves this clock on by `step`, never past the wait's deadline,
  // so that waits take virtual time.
  void AdvanceOnWait(platform::FakeClock* clock, std::chrono::nanoseconds step) {
    clock_ = clock;
    wait_step_ = step;
  }
  // The carrier drops once the door has queued this many bytes in all (the
  // bytes that tip it over are still queued). HangUp() drops it now.
  void HangUpAfter(std::uint64_t total_queued) { hang_up_after_ = total_queued; }
  void HangUp() { carrier_ = false; }
  // The carrier drops during the door's nth wait from now.
  void HangUpOnWait(std::uint64_t n) { hang_up_on_wait_ = waits + n; }
  // Bytes the caller types.
  void Type(std::string_view bytes) { typed_ += bytes; }
  // Bytes the caller types once the wait clock (AdvanceOnWait) reaches
  // `when`; a wait ends there at the latest, so a door waiting for a key
  // jumps straight to the next one.
  void TypeAt(platform::MonoTime when, std::string_view bytes) {
    scheduled_.push_back({when, std::string(bytes)});
  }
  // Bytes queued but not yet read by the caller.
  const std::string& Queued() const { return queued_; }
  // Every byte the caller has read or will read, in order.
  std::string AllSent() const { return received + queued_; }

  std::uint64_t waits = 0;              // Wait calls
  std::uint64_t refused = 0;            // Queue calls refused for want of room
  std::uint64_t max_waits = 100000;     // a test that would wait for ever fails instead

  int Queue(std::string_view bytes) override;
  std::size_t OutputQueued() const override { return queued_.size(); }
  std::size_t OutputRoom() const override { return kOutputSize - queued_.size(); }
  bool Carrier() const override { return carrier_; }
  std::size_t Waiting() const override { return typed_.size(); }
  std::string Read(std::size_t count) override;
  LineWaitEnd Wait(const platform::Clock& clock, const LineWait& request) override;

 private:
  void CallerReads(std::size_t count);
  // Moves the scheduled typing that is due into what the caller has typed.
  void TypeWhatIsDue();

  struct Scheduled {
    platform::MonoTime when;
    std::string bytes;
  };
  std::deque<Scheduled> scheduled_;  // in the order given; each waits for the one before

  std::string queued_;
  std::string typed_;
  std::size_t reader_ = kReadsAtOnce;
  platform::FakeClock* clock_ = nullptr;
  std::chrono::nanoseconds wait_step_{0};
  std::uint64_t total_queued_ = 0;
  std::uint64_t hang_up_after_ = static_cast<std::uint64_t>(-1);
  std::uint64_t hang_up_on_wait_ = 0;
  bool carrier_ = true;
};

}  // namespace gabblebox::doorio
