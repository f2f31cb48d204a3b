#include "doorio/status_line.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "doorio/pc_colours.h"
#include "doorio/text_items.h"
#include "doorio/time_left.h"

namespace gabblebox::doorio {
namespace {

constexpr int kColumns = platform::kScreenColumns;

// A whole number's digits, with a minus sign when negative.
std::string Digits(double v) {
  std::string text = NumberText(v, 7);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

bool On(float flag) { return flag != 0; }

// One row of the status line as the local write would leave it, composed
// off-screen so that an unchanged status line costs a comparison, not a
// redraw: every output redraws it.
class RowImage {
 public:
  void Locate(int column) { column_ = column; }
  void SetColour(int foreground, int background) {
    attribute_ = platform::TextAttribute(foreground, background);
  }
  // What fits before column 80: a long name or program text is cut rather
  // than wrapped, since a wrap on the bottom row would scroll the status
  // window. Control bytes show as blanks instead of acting.
  void Put(std::string_view text) {
    for (char ch : text) {
      if (column_ >= kColumns) return;
      auto c = static_cast<std::uint8_t>(ch);
      if (c == 7 || c == 8 || c == 9 || c == 10 || c == 12 || c == 13) c = ' ';
      Set(c);
    }
  }
  // Blanks until the cursor stands at the column.
  void PadTo(int column) {
    while (column_ < column) Set(' ');
  }
  int Column() const { return column_; }
  std::uint8_t Attribute() const { return attribute_; }

  // Writes the cells that differ from the screen's row; an unchanged row
  // costs one comparison.
  void Apply(platform::TextScreen& screen, int row) const {
    constexpr int w = platform::kStatusWindow;
    const std::uint8_t* shown = screen.CellImage().data() + (row - 1) * kColumns * 2;
    std::array<std::uint8_t, kColumns * 2> wanted;
    for (std::size_t i = 0; i < kColumns; ++i) {
      wanted[2 * i] = written_[i] ? chars_[i] : shown[2 * i];
      wanted[2 * i + 1] = written_[i] ? attrs_[i] : shown[2 * i + 1];
    }
    if (std::memcmp(wanted.data(), shown, wanted.size()) == 0) return;
    for (int column = 1; column <= kColumns; ++column) {
      const std::size_t i = static_cast<std::size_t>(column - 1);
      if (!written_[i]) continue;
      if (shown[2 * i] == chars_[i] && shown[2 * i + 1] == attrs_[i]) continue;
      screen.Locate(w, {row, column});
      screen.SetAttribute(w, attrs_[i]);
      const char c = static_cast<char>(chars_[i]);
      screen.Write(w, std::string_view(&c, 1));
    }
  }

 private:
  void Set(std::uint8_t c) {
    const std::size_t i = static_cast<std::size_t>(column_ - 1);
    chars_[i] = c;
    attrs_[i] = attribute_;
    written_[i] = true;
    ++column_;
  }

  int column_ = 1;
  std::uint8_t attribute_ = 0x07;
  std::array<std::uint8_t, kColumns> chars_{};
  std::array<std::uint8_t, kColumns> attrs_{};
  std::array<bool, kColumns> written_{};
};

template <typename T>
void AppendValue(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void AppendText(std::string& key, const std::string& text) {
  AppendValue(key, text.size());
  key += text;
}

// Every value the status line shows, so that two equal keys draw equal rows.
std::string InputsKey(const Door& door, const platform::WallTime& now, float minutes_left) {
  const CallerRecord& c = door.caller;
  const DoorSession& s = door.session;
  std::string key;
  key.reserve(96 + c.full_name.size() + s.program_name.size());
  AppendValue(key, s.status_line_mode);
  AppendValue(key, door.config.network);
  AppendValue(key, c.node);
  AppendValue(key, c.baud_rate);
  AppendValue(key, c.printer);
  AppendValue(key, c.page_bell);
  AppendValue(key, c.caller_alarm);
  AppendValue(key, c.graphics);
  AppendValue(key, c.sysop_exit);
  AppendValue(key, c.sysop_next);
  AppendValue(key, minutes_left);
  AppendValue(key, now.hour);
  AppendValue(key, now.minute);
  AppendText(key, c.full_name);
  AppendText(key, c.time_entered);
  AppendText(key, s.program_name);
  AppendText(key, s.program_version);
  return key;
}

const std::uint8_t* RowCells(const platform::TextScreen& screen, int row) {
  return screen.CellImage().data() + (row - 1) * kColumns * 2;
}

// The cursor, attribute and window the drawing leaves behind.
void FinishRedraw(platform::TextScreen& screen, int row, int column, std::uint8_t attribute) {
  constexpr int w = platform::kStatusWindow;
  screen.Locate(w, {row, column});
  screen.SetAttribute(w, attribute);
  screen.SetCursorVisible(true);
  screen.SelectWindow(platform::kMainWindow);
}

}  // namespace

void DoorStatusLine(Door& door) {
  platform::TextScreen& screen = door.screen;
  const CallerRecord& caller = door.caller;
  const DoorSession& session = door.session;
  const int r1 = session.status_line_mode != 0 ? 23 : 24;
  const int r2 = r1 + 1;
  const platform::WallTime now = door.clock.Now();
  const float minutes_left = DoorTimeLeft(caller, now);

  StatusLineMemo& memo = door.status_line;
  std::string inputs = InputsKey(door, now, minutes_left);
  if (memo.valid && memo.first_row == r1 && memo.inputs == inputs &&
      std::memcmp(memo.rows.data(), RowCells(screen, r1), memo.rows.size()) == 0) {
    FinishRedraw(screen, r2, memo.end_column, memo.end_attribute);
    return;
  }

  RowImage one;
  if (door.config.network == 1) {
    one.SetColour(kYellow, kRed);
    std::string node = Digits(caller.node);
    if (node.size() < 2) node.insert(0, 1, ' ');
    one.Put(node);
  } else {
    one.SetColour(kBlack, kLightGrey);
    one.Put("  ");
  }
  one.Locate(3);
  one.SetColour(kBlack, kLightGrey);
  one.Put(" (");
  one.Put(caller.IsLocal() ? std::string("Local") : Digits(caller.baud_rate));
  one.Put(") ");
  one.Put(caller.full_name);
  one.PadTo(40);
  one.Put("(");
  if (On(caller.printer)) one.Put("P");
  if (On(caller.page_bell)) one.Put("B");
  if (On(caller.caller_alarm)) one.Put("A");
  one.Put(")");
  one.PadTo(46);
  one.Put(caller.graphics == 2 ? "(AVT)" : caller.graphics == 1 ? "(GR)" : "(NGR)");
  one.PadTo(62);
  one.Put("Timeleft : ");
  one.Put(NumberText(minutes_left, 7));
  one.PadTo(kColumns);

  RowImage two;
  two.SetColour(kBlue, kLightGrey);
  two.Put(" Lintelcraft 4.0B");
  two.SetColour(kBlack, kLightGrey);
  const std::size_t program = session.program_name.size() + 1 + session.program_version.size();
  const int lead = (48 - static_cast<int>(program)) / 2;
  if (lead > 0) two.PadTo(two.Column() + lead);
  two.Put(session.program_name);
  two.Put(" ");
  two.Put(session.program_version);
  two.PadTo(68);
  two.Put(caller.time_entered);
  two.SetColour(kLightGrey + kBlinking, kBlack);
  const bool exit = On(caller.sysop_exit);
  const bool next = On(caller.sysop_next);
  if (exit) two.Put("X");
  if (next) two.Put("N");
  two.SetColour(kBlack, kLightGrey);
  if (!exit && !next) two.Put(" ");
  two.Put(ClockText(now));
  two.PadTo(kColumns);

  // The main window's cursor stays where it is: only the status window's
  // cursor and attribute move, and end as the drawing leaves them.
  one.Apply(screen, r1);
  two.Apply(screen, r2);
  memo.valid = true;
  memo.first_row = r1;
  memo.inputs = std::move(inputs);
  std::memcpy(memo.rows.data(), RowCells(screen, r1), memo.rows.size());
  memo.end_column = two.Column();
  memo.end_attribute = two.Attribute();
  FinishRedraw(screen, r2, two.Column(), two.Attribute());
}

}  // namespace gabblebox::doorio
