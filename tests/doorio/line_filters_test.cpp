// The line protocols between the door and the caller: telnet (libtelnet)
// and UTF-8, as pure filters over bytes.

#include <gtest/gtest.h>

#include "doorio/telnet_filter.h"
#include "doorio/utf8_filter.h"

namespace gabblebox::doorio {
namespace {

constexpr char IAC = '\xff';

TEST(TelnetFilter, NegotiatesEscapesAndKeepsCommandsFromTheKeys) {
  TelnetFilter telnet;
  EXPECT_EQ(telnet.Greeting(), std::string("\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x00\xff\xfd\x1f", 15));
  std::string wire;
  telnet.Outgoing(std::string("a\xff" "b"), wire);
  EXPECT_EQ(wire, std::string("a\xff\xff" "b"));
  struct Case {
    std::string wire, keys;
  };
  const Case cases[] = {
      {"hi\r\n", "hi\r"},                                     // CR LF: one Enter
      {std::string("ok\r\0", 4), "ok\r"},                     // CR NUL: one Enter
      {std::string("a\xff\xff" "b"), std::string("a\xff" "b")},  // a 255 typed
      {std::string("x\xff\xf1y\xff\xf6z"), "xyz"},            // NOP and AYT mid-line
      {std::string("\xff\xfa\x1f\x00\x84\x00\x32\xff\xf0q", 10), "q"},  // the window size, 132x50
      {std::string("\xff\xfd\x01\xff\xfb\x1f"), ""},          // negotiation answers
  };
  for (const Case& c : cases) {
    std::string keys, reply;
    telnet.Incoming(c.wire, keys, reply);
    EXPECT_EQ(keys, c.keys);
  }
  EXPECT_EQ(telnet.Columns(), 132);
  EXPECT_EQ(telnet.Rows(), 50);
  // A CR at the end of one read and its LF at the start of the next.
  std::string keys, reply;
  telnet.Incoming("ab\r", keys, reply);
  telnet.Incoming("\ncd", keys, reply);
  EXPECT_EQ(keys, "ab\rcd");
  // An option the door does not have is refused.
  reply.clear();
  telnet.Incoming(std::string("\xff\xfd\x18"), keys, reply);  // DO TERMINAL-TYPE
  EXPECT_EQ(reply, std::string("\xff\xfc\x18"));              // WONT
}

TEST(Utf8Filter, BothWaysWithSplitCharactersAndAClearScreen) {
  EXPECT_EQ(Cp437ToUtf8("A\xc9\xcd\xbb\xb0\xfa\xf0"), "A\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\xe2\x96\x91\xc2\xb7\xe2\x89\xa1");
  EXPECT_EQ(Cp437ToUtf8("\fx\x1b[1m\r\n"), "\x1b[H\x1b[2Jx\x1b[1m\r\n");
  struct Case {
    std::string utf8, pc;
  };
  const Case cases[] = {
      {"caf\xc3\xa9", "caf\x82"},       // e acute is 130
      {"\xe2\x95\x94", "\xc9"},          // a box corner typed back
      {"\xe2\x82\xac!", "!"},           // the euro sign is not in the set: dropped
      {"\xc3", ""},                      // a lead byte alone waits
      {"\xf0\x9f\x98\x80" "b", "b"},      // four bytes, no PC character
  };
  for (const Case& c : cases) {
    Utf8Decoder decoder;
    std::string pc;
    decoder.Decode(c.utf8, pc);
    EXPECT_EQ(pc, c.pc) << c.utf8;
  }
  Utf8Decoder decoder;
  std::string pc;
  decoder.Decode("\xe2\x95", pc);
  decoder.Decode("\x94", pc);
  EXPECT_EQ(pc, "\xc9");
  // Over telnet: UTF-8 inside, telnet outside.
  TelnetFilter telnet;
  Utf8Filter utf8(&telnet);
  std::string wire;
  utf8.Outgoing("\xff", wire);
  EXPECT_EQ(wire, "\xc2\xa0");  // 255 is the PC's no-break space: no IAC at all
  std::string keys, reply;
  utf8.Incoming("\xc3\xa9\r\n", keys, reply);
  EXPECT_EQ(keys, "\x82\r");
}

// A PC-charset caller's keys passed unchanged by a board to a UTF-8 door:
// a byte that does not start or continue a valid UTF-8 sequence is a PC
// character, and so is every byte of a sequence that breaks off.
TEST(Utf8Decoder, BytesThatAreNoUtf8AreThePcCharacters) {
  struct Case {
    std::string bytes, pc;
  };
  const Case cases[] = {
      {"caf\x82 cr\x8ame", "caf\x82 cr\x8ame"},        // "cafe creme" in the PC set: stray continuation bytes
      {"\x80" "a", "\x80" "a"},
      {"\xc3" "a", "\xc3" "a"},                        // a lead byte cut off by an ASCII byte
      {"\xe2\x95" "x", "\xe2\x95" "x"},                // a three-byte sequence broken after two
      {"\xc3\xc3\xa9", "\xc3\x82"},                   // a lead byte cut off by another lead: then e acute
      {"\xc0\xaf\xc1\xbf", "\xc0\xaf\xc1\xbf"},        // overlong forms: no lead byte at all
      {"\xe0\x80\xaf", "\xe0\x80\xaf"},              // overlong three-byte form
      {"\xed\xa0\x80", "\xed\xa0\x80"},              // a surrogate
      {"\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},        // past U+10FFFF
      {"\xf5\xfe\xff", "\xf5\xfe\xff"},              // bytes no UTF-8 uses
      {"\xb0\xb1\xdb!", "\xb0\xb1\xdb!"},            // blocks, the last a lead byte broken by "!"
      {"\xe2\x95\x94\xe9" "x", "\xc9\xe9" "x"},         // UTF-8 and the PC set in one line
  };
  for (const Case& c : cases) {
    Utf8Decoder decoder;
    std::string pc;
    decoder.Decode(c.bytes, pc);
    EXPECT_EQ(pc, c.pc) << c.bytes;
  }
  // A PC lead byte at the end of a read is told by the next read's first byte.
  Utf8Decoder decoder;
  std::string pc;
  decoder.Decode("caf\xe9", pc);
  EXPECT_EQ(pc, "caf");
  decoder.Decode("\r", pc);
  EXPECT_EQ(pc, "caf\xe9\r");
}

}  // namespace
}  // namespace gabblebox::doorio
