#include "platform/text_screen.h"

#include <algorithm>
#include <cstring>

namespace gabblebox::platform {
namespace {

constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kLightGreyOnBlack = 0x07;

// The characters the local write acts on instead of storing them.
bool IsControl(std::uint8_t c) { return c == 7 || c == 8 || c == 9 || c == 10 || c == 12 || c == 13; }

}  // namespace

std::uint8_t TextAttribute(int foreground, int background) {
  int blink = 0;
  if (foreground >= 16) {
    foreground -= 16;
    blink = 0x80;
  }
  return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x0F) << 4) | blink);
}

TextScreen::TextScreen(bool status_line_mode) {
  for (std::size_t i = 0; i < image_.size(); i += 2) {
    image_[i] = kBlank;
    image_[i + 1] = kLightGreyOnBlack;
  }
  DefineWindows(status_line_mode);
}

void TextScreen::DefineWindows(bool status_line_mode) {
  const int main_bottom = status_line_mode ? 22 : 23;
  windows_[0] = Window{1, main_bottom, 1, kScreenColumns, {1, 1}, kLightGreyOnBlack};
  windows_[1] = Window{main_bottom + 1, kScreenRows, 1, kScreenColumns, {main_bottom + 1, 1},
                       kLightGreyOnBlack};
  current_ = kMainWindow;
}

void TextScreen::DefineWholeScreen() {
  windows_[0] = Window{1, kScreenRows, 1, kScreenColumns, {1, 1}, kLightGreyOnBlack};
  windows_[1] = Window{kScreenRows, kScreenRows, 1, kScreenColumns, {kScreenRows, 1}, kLightGreyOnBlack};
  current_ = kMainWindow;
}

WindowResult TextScreen::SelectWindow(int window) {
  if (!Valid(window)) return WindowResult::kInvalidWindow;
  current_ = window;
  return WindowResult::kOk;
}

WindowResult TextScreen::Locate(int window, ScreenPosition position) {
  if (!Valid(window)) return WindowResult::kInvalidWindow;
  Window& w = windows_[window - 1];
  w.cursor.row = std::clamp(position.row, w.top, w.bottom);
  w.cursor.column = std::clamp(position.column, w.left, w.right);
  return WindowResult::kOk;
}

WindowResult TextScreen::ReadCursor(int window, ScreenPosition& position) const {
  if (!Valid(window)) return WindowResult::kInvalidWindow;
  position = windows_[window - 1].cursor;
  return WindowResult::kOk;
}

WindowResult TextScreen::SetColour(int window, int foreground, int background) {
  return SetAttribute(window, TextAttribute(foreground, background));
}

WindowResult TextScreen::SetAttribute(int window, std::uint8_t attribute) {
  if (!Valid(window)) return WindowResult::kInvalidWindow;
  windows_[window - 1].attribute = attribute;
  return WindowResult::kOk;
}

WindowResult TextScreen::ReadAttribute(int window, std::uint8_t& attribute) const {
  if (!Valid(window)) return WindowResult::kInvalidWindow;
  attribute = windows_[window - 1].attribute;
  return WindowResult::kOk;
}

WindowResult TextScreen::Write(int window, std::string_view text, bool line_end) {
  if (!Valid(window)) return WindowResult::kInvalidWindow;
  Window& w = windows_[window - 1];
  auto put_all = [&](std::string_view bytes) {
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
      const auto c = static_cast<std::uint8_t>(bytes[i]);
      switch (c) {
        case 13:
          w.cursor.column = w.left;
          break;
        case 10:
          LineFeed(w);
          break;
        case 8:
          if (w.cursor.column > w.left) --w.cursor.column;
          break;
        case 7:
          RingBell();
          break;
        case 9:
          if (w.cursor.column + kTabWidth > w.right) {
            w.cursor.column = w.left;
            LineFeed(w);
          } else {
            w.cursor.column += kTabWidth;
          }
          break;
        case 12:
          FillRows(w, w.top, w.bottom);
          w.cursor = {w.top, w.left};
          break;
        default: {
          // A run of ordinary characters goes in as far as the row takes it.
          const std::size_t room = static_cast<std::size_t>(w.right - w.cursor.column + 1);
          std::size_t end = i + 1;
          while (end < n && end - i < room && !IsControl(static_cast<std::uint8_t>(bytes[end]))) ++end;
          PutRun(w, bytes.substr(i, end - i));
          i = end;
          continue;
        }
      }
      ++i;
    }
  };
  put_all(text);
  if (line_end) put_all("\r\n");
  return WindowResult::kOk;
}

WindowResult TextScreen::PadToColumn(int window, int column) {
  if (!Valid(window)) return WindowResult::kInvalidWindow;
  Window& w = windows_[window - 1];
  const int target = std::min(column, w.right);
  while (w.cursor.column < target) Put(w, kBlank);
  return WindowResult::kOk;
}

WindowResult TextScreen::Clear(int window) {
  if (!Valid(window)) return WindowResult::kInvalidWindow;
  Window& w = windows_[window - 1];
  FillRows(w, w.top, w.bottom);
  w.cursor = {w.top, w.left};
  return WindowResult::kOk;
}

void TextScreen::LoadCellImage(std::span<const std::uint8_t, kScreenImageSize> image) {
  std::copy(image.begin(), image.end(), image_.begin());
  ++generation_;
}

void TextScreen::Put(Window& w, std::uint8_t c) {
  const std::size_t at = Offset(w.cursor.row, w.cursor.column);
  image_[at] = c;
  image_[at + 1] = w.attribute;
  ++generation_;
  if (w.cursor.column < w.right) {
    ++w.cursor.column;
  } else {
    w.cursor.column = w.left;
    LineFeed(w);
  }
}

void TextScreen::PutRun(Window& w, std::string_view run) {
  std::uint8_t* cell = &image_[Offset(w.cursor.row, w.cursor.column)];
  for (char ch : run) {
    *cell++ = static_cast<std::uint8_t>(ch);
    *cell++ = w.attribute;
  }
  ++generation_;
  w.cursor.column += static_cast<int>(run.size());
  if (w.cursor.column > w.right) {
    w.cursor.column = w.left;
    LineFeed(w);
  }
}

void TextScreen::LineFeed(Window& w) {
  if (w.cursor.row < w.bottom) {
    ++w.cursor.row;
    return;
  }
  // Scroll the window's rows up by one; the new bottom row is blank in the
  // window's attribute.
  if (w.left == 1 && w.right == kScreenColumns) {
    // Whole rows lie one after another in the image: one move does it.
    std::memmove(&image_[Offset(w.top, 1)], &image_[Offset(w.top + 1, 1)],
                 static_cast<std::size_t>(w.bottom - w.top) * kScreenColumns * 2);
  } else {
    for (int row = w.top; row < w.bottom; ++row) {
      std::memcpy(&image_[Offset(row, w.left)], &image_[Offset(row + 1, w.left)],
                  static_cast<std::size_t>(w.right - w.left + 1) * 2);
    }
  }
  FillRows(w, w.bottom, w.bottom);
}

void TextScreen::FillRows(const Window& w, int top, int bottom) {
  for (int row = top; row <= bottom; ++row) {
    for (int column = w.left; column <= w.right; ++column) {
      image_[Offset(row, column)] = kBlank;
      image_[Offset(row, column) + 1] = w.attribute;
    }
  }
  ++generation_;
}

}  // namespace gabblebox::platform
