#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gabblebox::platform {
namespace {

using std::chrono::milliseconds;
using namespace std::string_literals;

std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

TEST(PcKeyForCursesCode, ExtendedKeysGiveZeroAndTheScanCode) {
  struct Case { int code; std::string key; } cases[] = {
      {KEY_F(1), Ext(59)},  {KEY_F(2), Ext(60)},  {KEY_F(5), Ext(63)},  {KEY_F(8), Ext(66)},
      {KEY_F(10), Ext(68)}, {KEY_F(11), Ext(133)}, {KEY_F(12), Ext(134)},
      {KEY_UP, Ext(72)},    {KEY_DOWN, Ext(80)},  {KEY_LEFT, Ext(75)},  {KEY_RIGHT, Ext(77)},
      {KEY_HOME, Ext(71)},  {KEY_END, Ext(79)},   {KEY_PPAGE, Ext(73)}, {KEY_NPAGE, Ext(81)},
      {KEY_IC, Ext(82)},    {KEY_DC, Ext(83)},    {KEY_A1, Ext(71)},    {KEY_C3, Ext(81)},
      {KEY_BACKSPACE, "\b"}, {KEY_ENTER, "\r"},
      {KEY_F(13), ""},      {KEY_RESIZE, ""},     {KEY_MOUSE, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PcKeyForCursesCode(c.code), c.key) << c.code;
}

// One input to the decoder: a character, an ncurses key code, or a quiet
// spell; each with the milliseconds since the previous input.
struct Input {
  enum Kind { kChar, kCode, kIdle } kind;
  int value;
  int after_ms;
};
Input Ch(char32_t c, int after = 0) { return {Input::kChar, static_cast<int>(c), after}; }
Input Code(int code, int after = 0) { return {Input::kCode, code, after}; }
Input Quiet(int ms) { return {Input::kIdle, 0, ms}; }

std::vector<Input> Text(const std::u32string& s) {
  std::vector<Input> in;
  for (char32_t c : s) in.push_back(Ch(c));
  return in;
}

std::string Decode(const std::vector<Input>& inputs) {
  KeyDecoder decoder(milliseconds(25));
  std::string keys;
  for (const Input& in : inputs) {
    const milliseconds after(in.after_ms);
    switch (in.kind) {
      case Input::kChar: keys += decoder.Character(static_cast<char32_t>(in.value), after); break;
      case Input::kCode: keys += decoder.KeyCode(in.value, after); break;
      case Input::kIdle: keys += decoder.Idle(after); break;
    }
  }
  return keys;
}

TEST(KeyDecoder, InputsBecomePcKeys) {
  struct Case { const char* name; std::vector<Input> in; std::string keys; } cases[] = {
      {"plain text", Text(U"Hi!"), "Hi!"},
      {"enter and tab", Text(U"\r\t"), "\r\t"},
      {"delete byte is backspace", {Ch(127), Ch(8)}, "\b\b"},
      {"ctrl letter stays a control byte", {Ch(1), Ch(26)}, "\x01\x1a"},
      {"ctrl-@ is not a lone zero", {Ch(0)}, Ext(3)},
      {"utf-8 letter in CP437", {Ch(U'é'), Ch(U'Ñ'), Ch(U'½')}, "\x82\xA5\xAB"},
      {"character the PC has not is dropped", {Ch(U'€'), Ch('a')}, "a"},
      {"escape alone after the delay", {Ch(27), Quiet(30)}, "\x1b"},
      {"escape not yet given up", {Ch(27), Quiet(10)}, ""},
      {"escape then a late letter", {Ch(27), Ch('x', 40)}, "\x1bx"},
      {"alt-x", {Ch(27), Ch('x', 1)}, Ext(45)},
      {"alt-n", {Ch(27), Ch('n', 1)}, Ext(49)},
      {"alt with shift", {Ch(27), Ch('X', 1)}, Ext(45)},
      {"alt-q, alt-a, alt-m, alt-1, alt-0",
       {Ch(27), Ch('q'), Ch(27), Ch('a'), Ch(27), Ch('m'), Ch(27), Ch('1'), Ch(27), Ch('0')},
       Ext(16) + Ext(30) + Ext(50) + Ext(120) + Ext(129)},
      {"escape before punctuation has no alt form", {Ch(27), Ch('.')}, "\x1b."},
      {"two escapes", {Ch(27), Ch(27), Quiet(30)}, "\x1b\x1b"},
      {"escape before a decoded key", {Ch(27), Code(KEY_UP, 1)}, "\x1b" + Ext(72)},
      {"decoded keys", {Code(KEY_F(10)), Code(KEY_DC)}, Ext(68) + Ext(83)},
      {"raw arrows", Text(U"\x1b[A\x1b[B\x1b[C\x1b[D"), Ext(72) + Ext(80) + Ext(77) + Ext(75)},
      {"raw arrow with modifier", Text(U"\x1b[1;5A"), Ext(72)},
      {"raw home and end", Text(U"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH"), Ext(71) + Ext(79) + Ext(71) + Ext(79) + Ext(71)},
      {"raw editing keys", Text(U"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"), Ext(82) + Ext(83) + Ext(73) + Ext(81)},
      {"raw F1-F4 ss3", Text(U"\x1bOP\x1bOQ\x1bOR\x1bOS"), Ext(59) + Ext(60) + Ext(61) + Ext(62)},
      {"raw F5-F12", Text(U"\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~"),
       Ext(63) + Ext(64) + Ext(68) + Ext(133) + Ext(134)},
      {"linux console F1 and F5", Text(U"\x1b[[A\x1b[[E"), Ext(59) + Ext(63)},
      {"unknown sequence is dropped", Text(U"\x1b[99~z"), "z"},
      {"long parameter is dropped", Text(U"\x1b[99999999999999~z"), "z"},
      {"sequence given up after the delay", {Ch(27), Ch('[', 1), Quiet(30)}, "\x1b["},
      {"sequence broken by a late byte", {Ch(27), Ch('[', 1), Ch('A', 40)}, "\x1b[A"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.in), c.keys) << c.name;
}

TEST(KeyDecoder, PendingWhileAnEscapeIsOpen) {
  KeyDecoder decoder(milliseconds(25));
  EXPECT_FALSE(decoder.Pending());
  decoder.Character(27, milliseconds(0));
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Idle(milliseconds(24)), "");
  EXPECT_EQ(decoder.Idle(milliseconds(25)), "\x1b");
  EXPECT_FALSE(decoder.Pending());
}

}  // namespace
}  // namespace gabblebox::platform
