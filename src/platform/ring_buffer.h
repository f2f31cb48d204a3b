#pragma once
// A fixed-size byte ring, the shape of the serial driver's input and output
// buffers. One side appends, the other takes from the front; both can work on
// the contiguous run at their end so that read() and write() move bytes
// straight into and out of the ring without a copy.

#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace gabblebox::platform {

template <std::size_t Capacity>
class ByteRing {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  std::size_t Count() const { return count_; }
  std::size_t Free() const { return Capacity - count_; }
  bool Empty() const { return count_ == 0; }
  void Clear() { head_ = tail_ = count_ = 0; }

  // All of the bytes or none: false, and the ring unchanged, when they do not
  // fit in the free part.
  bool PushAll(std::string_view bytes) {
    if (bytes.size() > Free()) return false;
    while (!bytes.empty()) {
      const std::span<char> run = BackRun();
      const std::size_t n = run.size() < bytes.size() ? run.size() : bytes.size();
      std::memcpy(run.data(), bytes.data(), n);
      Commit(n);
      bytes.remove_prefix(n);
    }
    return true;
  }

  // Takes up to max bytes from the front.
  std::string Take(std::size_t max) {
    const std::size_t n = max < count_ ? max : count_;
    std::string out;
    out.reserve(n);
    while (out.size() < n) {
      const std::span<const char> run = FrontRun();
      const std::size_t part = run.size() < n - out.size() ? run.size() : n - out.size();
      out.append(run.data(), part);
      Drop(part);
    }
    return out;
  }

  // The contiguous run of queued bytes at the front, and its removal.
  std::span<const char> FrontRun() const {
    const std::size_t end = head_ + count_ < Capacity ? head_ + count_ : Capacity;
    return {data_.data() + head_, end - head_};
  }
  void Drop(std::size_t n) {
    head_ = (head_ + n) % Capacity;
    count_ -= n;
  }

  // The contiguous run of free space at the back, and the commit of bytes
  // written into it.
  std::span<char> BackRun() {
    const std::size_t end = tail_ >= head_ && count_ != Capacity ? Capacity : head_;
    return {data_.data() + tail_, count_ == Capacity ? 0 : end - tail_};
  }
  void Commit(std::size_t n) {
    tail_ = (tail_ + n) % Capacity;
    count_ += n;
  }

 private:
  std::array<char, Capacity> data_{};
  std::size_t head_ = 0;  // next byte to take
  std::size_t tail_ = 0;  // next free place
  std::size_t count_ = 0;
};

}  // namespace gabblebox::platform
