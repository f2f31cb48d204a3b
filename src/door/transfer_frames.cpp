#include "door/transfer_frames.h"

namespace gabblebox::door {
namespace {

constexpr char kPad = '*';
constexpr char kCan = '\x18';  // ZDLE, and the cancel byte
constexpr char kBackspace = '\b';
constexpr int kHexDigits = 14;  // type, four position bytes, CRC-16, as hex

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// What may end a hex header: CR and LF, either with the high bit set, and XON.
bool IsHexLineEnd(char c) {
  const auto b = static_cast<unsigned char>(c) & 0x7F;
  return b == '\r' || b == '\n' || b == 0x11;
}

}  // namespace

std::string TransferFrames::Ground(char byte, platform::MonoTime at) {
  state_ = State::kGround;
  return Feed(byte, at);
}

std::string TransferFrames::Feed(char byte, platform::MonoTime at) {
  std::string keys;
  if (state_ != State::kGround && at - last_ > kGap) {
    keys = held_;
    Reset();
  }
  last_ = at;
  switch (state_) {
    case State::kGround:
      if (byte == kPad) {
        held_ += byte;
        state_ = State::kPads;
        return keys;
      }
      if (byte == kCan) {
        state_ = State::kCancel;
        return keys;
      }
      return keys + byte;
    case State::kPads:
      if (byte == kPad && held_.size() < 2) {
        held_ += byte;
        return keys;
      }
      if (byte == kCan) {
        held_.clear();
        state_ = State::kFormat;
        return keys;
      }
      // No header: the pads were typed.
      keys += held_;
      held_.clear();
      return keys + Ground(byte, at);
    case State::kFormat:
      if (byte == 'B') {
        state_ = State::kHex;
        left_ = kHexDigits;
        return keys;
      }
      if (byte == 'A' || byte == 'C') {
        state_ = State::kBinary;
        left_ = byte == 'A' ? 7 : 9;
        return keys;
      }
      if (byte == kCan) {
        state_ = State::kCancel;
        return keys;
      }
      return keys + Ground(byte, at);
    case State::kHex:
      if (!IsHexDigit(byte)) return keys + Ground(byte, at);
      if (--left_ == 0) {
        state_ = State::kHexEnd;
        left_ = 3;
      }
      return keys;
    case State::kHexEnd:
      if (!IsHexLineEnd(byte)) return keys + Ground(byte, at);
      if (--left_ == 0) state_ = State::kGround;
      return keys;
    case State::kBinary:
      if (byte == kCan) {
        state_ = State::kBinaryEscape;
      } else if (--left_ == 0) {
        state_ = State::kGround;
      }
      return keys;
    case State::kBinaryEscape:
      state_ = --left_ == 0 ? State::kGround : State::kBinary;
      return keys;
    case State::kCancel:
      if (byte == kCan || byte == kBackspace) return keys;
      return keys + Ground(byte, at);
  }
  return keys;
}

std::string TransferFrames::Expire(platform::MonoTime now) {
  if (state_ == State::kGround || now - last_ <= kGap) return {};
  std::string keys = held_;
  Reset();
  return keys;
}

platform::MonoTime TransferFrames::ExpiresAt() const {
  return held_.empty() ? platform::MonoTime::max() : last_ + kGap + std::chrono::milliseconds(1);
}

void TransferFrames::Reset() {
  state_ = State::kGround;
  held_.clear();
  left_ = 0;
}

}  // namespace gabblebox::door
