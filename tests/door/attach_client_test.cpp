// What the attached sysop is told of a terminal too small for the door's
// screen.

#include "door/attach_client.h"

#include <gtest/gtest.h>

namespace gabblebox::door {
namespace {

TEST(CutScreenNotice, SaysWhatOfTheScreenIsNotShown) {
  struct Case {
    int rows, columns;
    std::string notice;
  };
  const std::string head = "the door's screen 80x25: ";
  const Case cases[] = {
      {25, 80, ""},
      {50, 132, ""},
      {24, 80, "This terminal is 80x24, " + head + "row 25 (the key line) cut off."},
      {25, 79, "This terminal is 79x25, " + head + "column 80 cut off."},
      {20, 60, "This terminal is 60x20, " + head + "rows 21-25 (the key line among them) and columns 61-80 cut off."},
      {0, 0, ""},  // headless: nothing to say
  };
  for (const Case& c : cases) EXPECT_EQ(CutScreenNotice(c.rows, c.columns), c.notice) << c.rows << "x" << c.columns;
}

}  // namespace
}  // namespace gabblebox::door
