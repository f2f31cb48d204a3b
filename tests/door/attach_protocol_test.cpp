// The attach protocol's frames: what each side may send, the bounds that
// break a stream, frames split anywhere on the way, and the screen and
// status payloads.

#include "door/attach_protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace gabblebox::door {
namespace {

const std::string kVersion(1, static_cast<char>(kAttachVersion));

TEST(AttachFrames, ArriveWholeHoweverTheBytesAreSplit) {
  const std::string stream = kVersion + EncodeFrame(AttachType::kAttach) +
                             EncodeFrame(AttachType::kKeys, std::string("a\0D", 3)) +
                             EncodeFrame(AttachType::kKeys, std::string(kMostKeysPayload, 'x'));
  for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{5}, stream.size()}) {
    FrameReader reader(AttachSide::kClient);
    std::vector<AttachFrame> frames;
    for (std::size_t i = 0; i < stream.size(); i += chunk) {
      reader.Feed(std::string_view(stream).substr(i, chunk));
      while (auto f = reader.Next()) frames.push_back(*f);
    }
    ASSERT_EQ(frames.size(), 3u) << "chunk " << chunk;
    EXPECT_EQ(frames[0].type, AttachType::kAttach);
    EXPECT_EQ(frames[1].payload, std::string("a\0D", 3));
    EXPECT_EQ(frames[2].payload.size(), kMostKeysPayload);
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
      {"another version", AttachSide::kClient, std::string(1, '\x02') + EncodeFrame(AttachType::kAttach), true},
      {"an unknown type", AttachSide::kClient, kVersion + EncodeFrame(static_cast<AttachType>('Z')), false},
      {"a door's type from a client", AttachSide::kClient, kVersion + EncodeFrame(AttachType::kScreen), false},
      {"a client's type from a door", AttachSide::kDoor, kVersion + EncodeFrame(AttachType::kKeys, "x"), false},
      // Known at the header: the payload is never waited for.
      {"keys too long", AttachSide::kClient, kVersion + header_too_long, false},
      {"an attach with a payload", AttachSide::kClient, kVersion + EncodeFrame(AttachType::kAttach, "x"), false},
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
  const NodeStatus status{3, "Ann\nCaller", "chat with the engine", "21:05:09", true};
  const auto back = DecodeStatus(EncodeStatus(status));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->node, 3);
  EXPECT_EQ(back->caller, "Ann Caller");  // a line end in a name cannot add a field
  EXPECT_EQ(back->activity, "chat with the engine");
  EXPECT_EQ(back->since, "21:05:09");
  EXPECT_TRUE(back->attached);
  EXPECT_LE(EncodeStatus({99999, std::string(500, 'n'), std::string(500, 'a'), std::string(500, 's'), false}).size(),
            kMostTextPayload);
  EXPECT_FALSE(DecodeStatus("x\na\nb\nc\n0").has_value());
  EXPECT_FALSE(DecodeStatus("1\na\nb").has_value());
}

}  // namespace
}  // namespace gabblebox::door
