#include "doorio/door_fixture.h"

namespace gabblebox::doorio::testing {
namespace {

CallerRecord RemoteCaller() {
  CallerRecord caller;
  caller.full_name = "JOHN DOE";
  caller.first_name = "JOHN";
  caller.last_name = "DOE";
  caller.baud_rate = 2400;
  caller.graphics = 1;
  caller.node = 1;
  caller.end_minute = 14 * 60 + 50;  // 45 minutes left at 14:05
  caller.time_entered = "14:00";
  return caller;
}

DoorSession Session() {
  DoorSession session;
  session.status_line_mode = 1;
  session.program_name = "Gabblebox";
  session.program_version = "1.2";
  return session;
}

}  // namespace

DoorFixture::DoorFixture()
    : door(DoorConfig{}, RemoteCaller(), Session(), DoorDevices{screen, clock, &line}) {
  door.config.board_name = "The Night Owl";
  // As the door's closing steps do: the host's last word, then the end.
  door.hooks.close = [this](Door& d) {
    ++closes;
    if (closes == 1 && d.hooks.closing) d.hooks.closing(d);
    throw ClosedForTest{};
  };
}

std::string DoorFixture::Row(int row) const {
  std::string text;
  for (int column = 1; column <= platform::kScreenColumns; ++column) {
    text += static_cast<char>(screen.CharAt(row, column));
  }
  return text;
}

std::string DoorFixture::RowTrimmed(int row) const {
  std::string text = Row(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace gabblebox::doorio::testing
