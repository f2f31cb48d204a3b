#include "doorio/memory_remote_line.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/serial_codes.h"

namespace gabblebox::doorio {

int MemoryRemoteLine::Queue(std::string_view bytes) {
  if (!carrier_) return platform::kSerialOk;  // nobody there: dropped, as on a hung-up line
  if (bytes.size() > OutputRoom()) {
    ++refused;
    return platform::kSerialNoRoom;
  }
  if (reader_ == kReadsAtOnce) {
    received += bytes;
  } else {
    queued_ += bytes;
  }
  total_queued_ += bytes.size();
  if (total_queued_ >= hang_up_after_) carrier_ = false;
  return platform::kSerialOk;
}

std::string MemoryRemoteLine::Read(std::size_t count) {
  const std::size_t n = std::min(count, typed_.size());
  std::string bytes = typed_.substr(0, n);
  typed_.erase(0, n);
  return bytes;
}

void MemoryRemoteLine::CallerReads(std::size_t count) {
  const std::size_t n = std::min(count, queued_.size());
  received.append(queued_, 0, n);
  queued_.erase(0, n);
}

void MemoryRemoteLine::TypeWhatIsDue() {
  while (!scheduled_.empty() && scheduled_.front().when <= clock_->Monotonic()) {
    typed_ += scheduled_.front().bytes;
    scheduled_.pop_front();
  }
}

LineWaitEnd MemoryRemoteLine::Wait(const platform::Clock& clock, const LineWait& request) {
  if (++waits > max_waits) throw std::logic_error("MemoryRemoteLine: waited without end");
  auto check = [&]() -> std::optional<LineWaitEnd> {
    if (request.until_input && Waiting() > 0) return LineWaitEnd::kInput;
    if (!carrier_) return LineWaitEnd::kCarrierLost;
    if (request.until_output_room > 0 && OutputRoom() >= request.until_output_room) {
      return LineWaitEnd::kOutputRoom;
    }
    return std::nullopt;
  };
  if (clock_) TypeWhatIsDue();
  if (auto end = check()) return *end;
  if (reader_ != kReadsAtOnce) CallerReads(reader_);
  if (waits == hang_up_on_wait_) carrier_ = false;
  if (clock_) {
    platform::MonoTime until = std::min(clock.Monotonic() + wait_step_, request.deadline);
    if (!scheduled_.empty()) until = std::min(until, scheduled_.front().when);
    clock_->AdvanceTo(until);
    TypeWhatIsDue();
  }
  if (auto end = check()) return *end;
  // Short of the deadline too: the caller loops, as after a real wait cut short.
  return LineWaitEnd::kDeadline;
}

}  // namespace gabblebox::doorio
