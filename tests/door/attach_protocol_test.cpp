// The attach protocol's frames: what each side may send, the bounds that
// break a stream, frames split anywhere on the way, and the screen, status
// and keyboard payloads.

#include "door/attach_protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace gabblebox::door {
namespace {

const std::string kVersion(1, static_cast<char>(kAttachVersion));

TEST(AttachFrames, ArriveWholeHoweverTheBytesAreSplit) {
  const std::string stream = kVersion + EncodeFrame(AttachType::kWatch) + EncodeFrame(AttachType::kHold) +
                             EncodeFrame(AttachType::kKeys, std::string("a\0D", 3)) +
                             EncodeFrame(AttachType::kKeys, std::string(kMostKeysPayload, 'x')) +
                             EncodeFrame(AttachType::kLetGo);
  for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{5}, stream.size()}) {
    FrameReader reader(AttachSide::kClient);
    std::vector<AttachFrame> frames;
    for (std::size_t i = 0; i < stream.size(); i += chunk) {
      reader.Feed(std::string_view(stream).substr(i, chunk));
      while (auto f = reader.Next()) frames.push_back(*f);
    }
    ASSERT_EQ(frames.size(), 5u) << "chunk " << chunk;
    EXPECT_EQ(frames[0].type, AttachType::kWatch);
    EXPECT_EQ(frames[1].type, AttachType::kHold);
    EXPECT_EQ(frames[2].payload, std::string("a\0D", 3));
    EXPECT_EQ(frames[3].payload.size(), kMostKeysPayload);
    EXPECT_EQ(frames[4].type, AttachType::kLetGo);
    EXPECT_FALSE(reader.Broken());
  }
}

TEST(AttachFrames, WhatBreaksAStream) {
  struct Case {
    const char* what;
    AttachSide side;
    std::string bytes;
    bool wrong_version;
  };
  const std::string header_too_long{static_cast<char>(AttachType::kKeys), 0, static_cast<char>(kMostKeysPayload + 1)};
  const Case cases[] = {
      {"another version", AttachSide::kClient, std::string(1, '\x09') + EncodeFrame(AttachType::kAttach), true},
      {"the first version", AttachSide::kDoor, std::string(1, '\x01') + EncodeFrame(AttachType::kBell), true},
      {"an unknown type", AttachSide::kClient, kVersion + EncodeFrame(static_cast<AttachType>('Z')), false},
      {"a door's type from a client", AttachSide::kClient, kVersion + EncodeFrame(AttachType::kScreen), false},
      {"a client's type from a door", AttachSide::kDoor, kVersion + EncodeFrame(AttachType::kKeys, "x"), false},
      // Known at the header: the payload is never waited for.
      {"keys too long", AttachSide::kClient, kVersion + header_too_long, false},
      {"an attach with a payload", AttachSide::kClient, kVersion + EncodeFrame(AttachType::kAttach, "x"), false},
      {"a hold with a payload", AttachSide::kClient, kVersion + EncodeFrame(AttachType::kHold, "1"), false},
      {"a keyboard answer from a client", AttachSide::kClient, kVersion + EncodeFrame(AttachType::kKeyboard, "1"),
       false},
      {"a watch from a door", AttachSide::kDoor, kVersion + EncodeFrame(AttachType::kWatch), false},
      {"a status too long", AttachSide::kDoor,
       kVersion + std::string{static_cast<char>(AttachType::kStatus), static_cast<char>(kMostStatusPayload >> 8),
                              static_cast<char>((kMostStatusPayload & 0xFF) + 1)},
       false},
      {"keys ending inside an extended key", AttachSide::kClient,
       kVersion + EncodeFrame(AttachType::kKeys, std::string("a\0", 2)), false},
      {"a screen of the wrong size", AttachSide::kDoor, kVersion + EncodeFrame(AttachType::kScreen, "abc"), false},
  };
  for (const Case& c : cases) {
    FrameReader reader(c.side);
    reader.Feed(c.bytes);
    EXPECT_FALSE(reader.Next().has_value()) << c.what;
    EXPECT_TRUE(reader.Broken()) << c.what;
    EXPECT_EQ(reader.WrongVersion(), c.wrong_version) << c.what;
    // Nothing after the break is taken.
    reader.Feed(EncodeFrame(AttachType::kAttach));
    EXPECT_FALSE(reader.Next().has_value()) << c.what;
  }
}

TEST(AttachFrames, TheScreenCarriesCellsAndCursor) {
  platform::TextScreen door_screen;
  door_screen.SetAttribute(platform::kMainWindow, 0x1E);
  door_screen.Write(platform::kMainWindow, "\xDB hello");
  door_screen.Locate(platform::kStatusWindow, {24, 7});
  door_screen.SelectWindow(platform::kStatusWindow);
  door_screen.SetCursorVisible(false);

  platform::TextScreen attached;
  attached.DefineWholeScreen();
  ApplyScreen(EncodeScreen(door_screen), attached);
  EXPECT_EQ(attached.CellImage(), door_screen.CellImage());
  EXPECT_EQ(attached.VisibleCursor(), (platform::ScreenPosition{24, 7}));
  EXPECT_FALSE(attached.CursorVisible());
}

TEST(AttachFrames, StatusRoundTripsAndKeepsToItsLines) {
  NodeStatus status;
  status.node = 3;
  status.caller = "Ann\nCaller";
  status.activity = "chat with the engine";
  status.since = "21:05:09";
  status.keyboard_held = true;
  status.page_waiting = true;
  status.page_kind = "feedback";
  status.page_reason = "need\nhelp";
  status.watchers = 2;
  const auto back = DecodeStatus(EncodeStatus(status));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->node, 3);
  EXPECT_EQ(back->caller, "Ann Caller");  // a line end in a name cannot add a field
  EXPECT_EQ(back->activity, "chat with the engine");
  EXPECT_EQ(back->since, "21:05:09");
  EXPECT_TRUE(back->keyboard_held);
  EXPECT_TRUE(back->page_waiting);
  EXPECT_EQ(back->page_kind, "feedback");
  EXPECT_EQ(back->page_reason, "need help");
  EXPECT_EQ(back->watchers, 2);

  // Every line cut to its length: the whole stays within its frame.
  NodeStatus long_lines;
  long_lines.node = 99999;
  long_lines.caller = long_lines.activity = long_lines.since = long_lines.page_kind = long_lines.page_reason =
      std::string(500, 'n');
  long_lines.watchers = 99999;
  const std::string encoded = EncodeStatus(long_lines);
  EXPECT_LE(encoded.size(), kMostStatusPayload);
  EXPECT_EQ(DecodeStatus(encoded)->page_reason, std::string(kStatusLineLength, 'n'));

  for (const char* wrong : {
           "x\na\nb\nc\n0\n0\n\n\n0",  // no node number
           "1\na\nb\nc\n0",                // the first version's five lines
           "1\na\nb\nc\n2\n0\n\n\n0",  // a flag neither 1 nor 0
           "1\na\nb\nc\n0\n0\n\n\n-1", // watchers below none
           "1\na\nb\nc\n0\n0\n\n\n0\nx",
       }) {
    EXPECT_FALSE(DecodeStatus(wrong).has_value()) << wrong;
  }
}

TEST(AttachFrames, TheKeyboardAnswerSaysHeldOrWhyNot) {
  struct Case {
    std::string payload;
    bool valid, held;
    std::string why;
  };
  const Case cases[] = {
      {EncodeKeyboard(true), true, true, ""},
      {EncodeKeyboard(false), true, false, ""},
      {EncodeKeyboard(false, "another sysop has the keyboard"), true, false, "another sysop has the keyboard"},
      {EncodeKeyboard(false, std::string(600, 'w')), true, false, std::string(kMostTextPayload - 1, 'w')},
      {"", false, false, ""},
      {"yes", false, false, ""},
  };
  for (const Case& c : cases) {
    const auto answer = DecodeKeyboard(c.payload);
    ASSERT_EQ(answer.has_value(), c.valid) << c.payload;
    if (!c.valid) continue;
    EXPECT_EQ(answer->held, c.held) << c.payload;
    EXPECT_EQ(answer->why, c.why) << c.payload;
  }
  EXPECT_LE(EncodeKeyboard(false, std::string(600, 'w')).size(), kMostTextPayload);
}

}  // namespace
}  // namespace gabblebox::door
