// The caller's bytes as keys: arrows, dropped sequences and control bytes.

#include "door/caller_keys.h"

#include <gtest/gtest.h>

namespace gabblebox::door {
namespace {

std::string Keys(const std::string& bytes) {
  CallerKeyDecoder decoder;
  std::string out;
  for (char b : bytes) {
    const std::string key = decoder.Feed(b);
    if (key == kLeftArrow) out += "<L>";
    else if (key == kRightArrow) out += "<R>";
    else out += key;
  }
  return out;
}

TEST(CallerKeys, ArrowsPassWhileOtherSequencesAndControlBytesAreDropped) {
  struct Case {
    std::string bytes, keys;
  };
  const std::vector<Case> cases = {
      {"abc\r", "abc\r"},
      {"\x1b[D\x1b[C\x1bOD\x1bOC", "<L><R><L><R>"},
      {"\x1b[A\x1b[B\x1b[2J\x1b[1;5D\x1b[15~", ""},  // other keys, a clear screen, modified arrows
      {"\x1bx", "x"},                                // Alt-x: the ESC is dropped
      {"\x7f\b", "\b\b"},                           // DEL is Backspace
      {"\x01\x07\n\t\x0c\x00", ""},                  // control bytes
      {"\x1b[" + std::string(4000, '1') + "Dok", "ok"},  // a long sequence is dropped whole
      {"\x1b[1\x1b[C", "<R>"},                      // a new ESC inside a sequence starts afresh
      {"\x1b[12\rok", "\rok"},                      // a control byte ends a broken sequence and counts
      {"\xb0\xfa", "\xb0\xfa"},                      // PC characters are text
  };
  for (const Case& c : cases) EXPECT_EQ(Keys(c.bytes), c.keys) << c.bytes;
  // A sequence left open is given up after a while: the digit is a key.
  CallerKeyDecoder decoder;
  const platform::MonoTime t0{};
  EXPECT_EQ(decoder.Feed('\x1b', t0), "");
  EXPECT_EQ(decoder.Feed('[', t0), "");
  EXPECT_EQ(decoder.Feed('5', t0 + CallerKeyDecoder::kSequenceTimeout / 2), "");
  EXPECT_EQ(decoder.Feed('5', t0 + 2 * CallerKeyDecoder::kSequenceTimeout), "5");
  EXPECT_TRUE(IsTextKey(kLeftArrow));
  EXPECT_FALSE(IsTextKey(platform::ExtendedKey(platform::scan::kF1)));
  EXPECT_FALSE(IsTextKey("\x1b"));
  EXPECT_TRUE(IsTextKey("\r"));
}

}  // namespace
}  // namespace gabblebox::door
