#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace gabblebox::platform {
namespace {

TEST(Cp437, GlyphsOfTheSymbolBoxAndLetterRanges) {
  struct Case { int code; char32_t glyph; } cases[] = {
      {0x00, U' '},     {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x0D, U'\u266A'},
      {0x1A, U'\u2192'}, {0x1F, U'\u25BC'}, {0x41, U'A'},     {0x7F, U'\u2302'},
      {0x80, U'\u00C7'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xC9, U'\u2554'},
      {0xCD, U'\u2550'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xE3, U'\u03C0'},
      {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph) << std::hex << c.code;
}

TEST(Cp437, EveryCodeHasItsOwnPrintableGlyph) {
  std::set<char32_t> glyphs;
  for (int code = 1; code < 256; ++code) {
    const char32_t g = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(g >= 0x20 && g != 0x7F) << std::hex << code;
    glyphs.insert(g);
  }
  EXPECT_EQ(glyphs.size(), 255u);
}

TEST(Cp437, TypedCharactersMapBackToTheirByte) {
  for (int code = 0x80; code < 0x100; ++code) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code))), code);
  }
  EXPECT_EQ(UnicodeToCp437(U'a'), 'a');
  EXPECT_EQ(UnicodeToCp437(U'\x01'), 0x01);           // Ctrl-A stays a control key
  EXPECT_EQ(UnicodeToCp437(U'\u263A'), std::nullopt);  // the smiley is not typed as 01h
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign has no code
}

// The browser's node page draws cells with its own copy of the table (it is
// JavaScript, served by natterport-web): a cell must look the same there as
// on the sysop's terminal.
TEST(Cp437, TheBrowserPageDrawsEveryCodeWithTheSameGlyph) {
  std::ifstream in(GABBLEBOX_SOURCE_DIR "/src/web/page/page.js");
  std::stringstream script;
  script << in.rdbuf();
  const std::string text = script.str();
  const std::size_t start = text.find("const GLYPHS = String.fromCharCode(");
  ASSERT_NE(start, std::string::npos) << "no glyph table in page.js";
  const std::string table = text.substr(start, text.find(");", start) - start);
  const std::regex code("0x([0-9A-Fa-f]{4})");
  std::vector<char32_t> glyphs;
  for (auto it = std::sregex_iterator(table.begin(), table.end(), code); it != std::sregex_iterator(); ++it) {
    glyphs.push_back(static_cast<char32_t>(std::stoul((*it)[1].str(), nullptr, 16)));
  }
  ASSERT_EQ(glyphs.size(), 256u);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(glyphs[c], Cp437ToUnicode(static_cast<std::uint8_t>(c))) << std::hex << c;
}

}  // namespace
}  // namespace gabblebox::platform
