// The page's messages to the gateway: the sysop keys by name as PC keys, a
// text box line, holding the keyboard, and what is none of these.

#include "web/browser_message.h"

#include <gtest/gtest.h>

#include <string>

namespace gabblebox::web {
namespace {

std::string KeysOf(std::string_view json) {
  const auto message = DecodeBrowserMessage(json);
  if (!message || !std::holds_alternative<BrowserKeys>(*message)) return "(none)";
  return std::get<BrowserKeys>(*message).keys;
}

TEST(BrowserMessageTest, KeysAndLinesArePcKeys) {
  struct Case {
    const char* json;
    std::string keys;
  };
  const Case cases[] = {
      {R"({"key":"answer"})", " "},
      {R"({"key":"F10"})", std::string("\0\x44", 2)},
      {R"({"key":"F4"})", std::string("\0\x3e", 2)},
      {R"({"key":"F5"})", std::string("\0\x3f", 2)},
      {R"({"key":"F8"})", std::string("\0\x42", 2)},
      {R"({"key":"ESC"})", "\x1b"},
      {R"({"key":"Enter"})", "\r"},
      {R"({"key":"Backspace"})", "\b"},
      {R"({"text":"hi caf\u00e9"})", "hi caf\x82"},
      {"{\"text\":\"na\xc3\xafve\"}", "na\x8bve"},
      {R"({"text":""})", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysOf(c.json), c.keys) << c.json;
}

TEST(BrowserMessageTest, HoldAndLetGo) {
  for (const bool hold : {true, false}) {
    const auto message = DecodeBrowserMessage(hold ? R"({"hold":true})" : R"({"hold":false})");
    ASSERT_TRUE(message && std::holds_alternative<BrowserHold>(*message));
    EXPECT_EQ(std::get<BrowserHold>(*message).hold, hold);
  }
}

TEST(BrowserMessageTest, WhatIsNoMessageOfThePageIsNone) {
  const char* const bad[] = {
      "",
      "not json",
      "[1,2]",
      R"("F10")",
      R"({})",
      R"({"key":"F1"})",
      R"({"key":"f10"})",
      R"({"key":68})",
      R"({"text":42})",
      R"({"hold":"yes"})",
      R"({"key":"F10","text":"x"})",
      R"({"type":"key","key":"F10"})",
      "{\"text\":\"\xff\xfe\"}",  // no UTF-8
      R"({"text":"unterminated)",
  };
  for (const char* json : bad) EXPECT_FALSE(DecodeBrowserMessage(json).has_value()) << json;
}

}  // namespace
}  // namespace gabblebox::web
