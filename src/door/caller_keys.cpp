#include "door/caller_keys.h"

namespace gabblebox::door {
namespace {

bool IsFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

std::string CallerKeyDecoder::Feed(char byte, platform::MonoTime at) {
  if (state_ != State::kGround && at - last_ > kSequenceTimeout) state_ = State::kGround;
  last_ = at;
  const auto c = static_cast<unsigned char>(byte);
  switch (state_) {
    case State::kGround:
      if (c == 0x1B) {
        state_ = State::kEscape;
        return {};
      }
      if (c == 0x7F) return std::string(1, kBackspace);
      if (c < 0x20 && byte != kEnter && byte != kBackspace) return {};
      return std::string(1, byte);
    case State::kEscape:
      // CSI (ESC [) and SS3 (ESC O) carry the cursor keys; any other byte
      // after ESC is an Alt-key or a stray ESC: the ESC is dropped and the
      // byte taken as typed.
      if (byte == '[' || byte == 'O') {
        state_ = State::kSequence;
        length_ = 0;
        return {};
      }
      state_ = State::kGround;
      return Feed(byte, at);
    case State::kSequence:
      if (IsFinal(c)) {
        state_ = State::kGround;
        // Only the plain forms: ESC [ D, not a modified ESC [ 1 ; 5 D.
        if (length_ == 0 && byte == 'D') return kLeftArrow;
        if (length_ == 0 && byte == 'C') return kRightArrow;
        return {};
      }
      if (c < 0x20 || c >= 0x7F) {
        // Not a sequence after all: it is dropped, and the byte that broke
        // it is taken as itself (an Enter after a stray "ESC [" still ends
        // the line); a new ESC starts another sequence.
        state_ = State::kGround;
        return Feed(byte, at);
      }
      // Parameter and intermediate bytes (0x20-0x3F) up to the final byte,
      // however many: none of them is ever text.
      if (length_ < 2) ++length_;
      return {};
  }
  return {};
}

bool IsTextKey(const std::string& key) {
  if (key.empty()) return false;
  if (key.size() == 2) return key == kLeftArrow || key == kRightArrow;
  const auto c = static_cast<unsigned char>(key[0]);
  return key.size() == 1 && (c >= 0x20 || key[0] == kEnter || key[0] == kBackspace);
}

}  // namespace gabblebox::door
