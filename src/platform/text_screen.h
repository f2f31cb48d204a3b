#pragma once
// The local 80x25 PC text screen: a cell image laid out as colour video memory
// held it (character byte, attribute byte, row by row; 4000 bytes), divided
// into the main window and the status window. Nothing here touches a
// terminal; the renderer draws the image and the screen-save file stores it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace gabblebox::platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr std::size_t kScreenImageSize = kScreenRows * kScreenColumns * 2;

// The window numbers of the local screen.
inline constexpr int kMainWindow = 1;
inline constexpr int kStatusWindow = 2;

// The local write's TAB moves the cursor this many columns on (no tab stops).
inline constexpr int kTabWidth = 8;

// The attribute byte for foreground f and background b: f + 16 * b, and for
// f of 16 or more the blinking form (f - 16) + 16 * (b + 8). Worked out by
// fields (low nibble foreground, high nibble background, 80h blink) so that
// out-of-range colours stay inside one byte instead of spilling over.
std::uint8_t TextAttribute(int foreground, int background);

// An absolute 1-based screen position.
struct ScreenPosition {
  int row = 1;
  int column = 1;
  friend bool operator==(const ScreenPosition&, const ScreenPosition&) = default;
};

// Result of a window operation: an invalid window number changes nothing.
enum class WindowResult { kOk, kInvalidWindow };

class TextScreen {
 public:
  using Image = std::array<std::uint8_t, kScreenImageSize>;

  // status_line_mode: when true the main window is rows 1-22 and the status
  // window 23-25; when false 1-23 and 24-25. Columns are always 1-80. The
  // screen starts blank in light grey on black, window 1 selected, both
  // cursors at their window's top left.
  explicit TextScreen(bool status_line_mode = true);

  // Redefines the two windows (cursors home, attributes light grey on black).
  void DefineWindows(bool status_line_mode);
  // The main window as the whole screen, rows 1-25, for a program without a
  // status line (the status window is then row 25 alone, and unused).
  void DefineWholeScreen();

  // The window the door writes to and whose cursor is shown.
  WindowResult SelectWindow(int window);
  int CurrentWindow() const { return current_; }

  // Moves the window's cursor, clamped to the window's rows and columns.
  WindowResult Locate(int window, ScreenPosition position);
  WindowResult ReadCursor(int window, ScreenPosition& position) const;
  // The window's text attribute from colours (TextAttribute), or as a byte.
  WindowResult SetColour(int window, int foreground, int background);
  WindowResult SetAttribute(int window, std::uint8_t attribute);
  WindowResult ReadAttribute(int window, std::uint8_t& attribute) const;
  // The local write: CR, LF (scrolls at the bottom row), BS (stops at the
  // left column, erases nothing), BEL (rings), TAB, FF (clears and homes);
  // every other byte is stored with the window's attribute and the cursor
  // advances, wrapping to the next row past the right column. With line_end
  // a CR and LF follow the text.
  WindowResult Write(int window, std::string_view text, bool line_end = false);
  // Writes blanks until the cursor stands at the column (nothing when it is
  // already there or beyond).
  WindowResult PadToColumn(int window, int column);
  // Fills the window with blanks in its attribute and homes its cursor.
  WindowResult Clear(int window);

  // The cursor the sysop sees: the current window's; hidden while the status
  // line is being drawn.
  ScreenPosition VisibleCursor() const { return windows_[current_ - 1].cursor; }
  void SetCursorVisible(bool visible) { cursor_visible_ = visible; }
  bool CursorVisible() const { return cursor_visible_; }

  // Bells rung by BEL since the screen was made; the renderer rings the
  // terminal bell when this has moved on since its last redraw.
  std::uint64_t BellCount() const { return bells_; }
  void RingBell() { ++bells_; }

  // One cell, 1-based absolute position.
  std::uint8_t CharAt(int row, int column) const { return image_[Offset(row, column)]; }
  std::uint8_t AttributeAt(int row, int column) const { return image_[Offset(row, column) + 1]; }

  // The whole cell image, for the screen-save file. Loading replaces every
  // cell; windows, cursors and attributes are left as they are.
  const Image& CellImage() const { return image_; }
  void LoadCellImage(std::span<const std::uint8_t, kScreenImageSize> image);

  // Changes to the image since the renderer last took note; lets a redraw
  // skip the comparison when nothing was written.
  std::uint64_t Generation() const { return generation_; }

 private:
  struct Window {
    int top = 1, bottom = 1, left = 1, right = kScreenColumns;
    ScreenPosition cursor;
    std::uint8_t attribute = 0x07;
  };

  static std::size_t Offset(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1)) * 2;
  }
  static bool Valid(int window) { return window == kMainWindow || window == kStatusWindow; }
  void Put(Window& w, std::uint8_t c);
  // Ordinary characters that fit on the cursor's row, then the wrap when the
  // last one filled it.
  void PutRun(Window& w, std::string_view run);
  void LineFeed(Window& w);
  void FillRows(const Window& w, int top, int bottom);

  Image image_{};
  std::array<Window, 2> windows_{};
  int current_ = kMainWindow;
  bool cursor_visible_ = true;
  std::uint64_t bells_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace gabblebox::platform
