// The page's text box to the door's PC keys: the platform's glyph table
// backwards, what the PC set lacks and control characters dropped, the cap.

#include "web/text_box_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace gabblebox::web {
namespace {

TEST(TextBoxKeysTest, MapsEachCharacterToItsPcCharacter) {
  struct Case {
    const char* utf8;
    std::string pc;
  };
  const Case cases[] = {
      {"hello there", "hello there"},
      {"<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>"},
      {"caf\u00e9 \u00c7a", "caf\x82 \x80" "a"},
      {"\u250c\u2500\u2510\u2502\u2588", "\xda\xc4\xbf\xb3\xdb"},
      {"\u03b1\u00df \u00b1\u00bd", "\xe0\xe1 \xf1\xab"},
      // Emoji and other characters the PC set lacks.
      {"ok \U0001F600 \u20ac\u4e2d!", "ok  !"},
      // A line gives no Enter, Escape, Tab, 0 (an extended key's start) or DEL.
      {"a\rb\x1b" "c\td\x7f" "e", "abcde"},
      // The PC's symbol glyphs of the control codes are control keys when typed.
      {"\u263a\u2302", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TextBoxKeys(c.utf8), c.pc) << c.utf8;
  EXPECT_EQ(TextBoxKeys(std::string("x\0y", 3)), "xy");  // a bare 0 would begin an extended key
}

TEST(TextBoxKeysTest, SendsAtMostTwoHundredKeys) {
  EXPECT_EQ(TextBoxKeys(std::string(250, 'a')), std::string(200, 'a'));
  // Counted in keys sent, after what is dropped: a multi-byte glyph is one key.
  std::string typed;
  for (int i = 0; i < 150; ++i) typed += "\u00e9\U0001F600";
  EXPECT_EQ(TextBoxKeys(typed), std::string(150, '\x82'));
  for (int i = 0; i < 100; ++i) typed += "\u2500";
  EXPECT_EQ(TextBoxKeys(typed), std::string(150, '\x82') + std::string(50, '\xc4'));
}

}  // namespace
}  // namespace gabblebox::web
