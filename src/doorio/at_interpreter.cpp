#include "doorio/at_interpreter.h"

#include <cstring>

#include "doorio/colour_sequence.h"
#include "doorio/door_line.h"
#include "doorio/macros.h"
#include "doorio/status_line.h"

namespace gabblebox::doorio {
namespace {

// One hexadecimal digit of either case; anything else, or none, is 0.
int HexDigit(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  const char c = text[at];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// The walk shared by showing and measuring. The sink gets:
//   Ordinary(run)            a run of characters other than "@"
//   LocalAttribute(code)     "@Xb", "@Xi" or "@Xn" ('b', 'i', 'n')
//   Colour(foreground, bg)   "@X" and two digits
//   Macro(word)              "@WORD@", both "@" included
template <typename Sink>
void Walk(std::string_view text, Sink& sink) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (text[i] != '@') {
      const void* at = std::memchr(text.data() + i, '@', n - i);
      const std::size_t end =
          at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : n;
      sink.Ordinary(text.substr(i, end - i));
      i = end;
      continue;
    }
    const char next = i + 1 < n ? text[i + 1] : '\0';
    if (next == 'X') {
      const char code = i + 2 < n ? text[i + 2] : '\0';
      if (code == 'b' || code == 'i' || code == 'n') {
        sink.LocalAttribute(code);
        i += 3;
      } else {
        sink.Colour(HexDigit(text, i + 3), HexDigit(text, i + 2));
        i += 4;
      }
      continue;
    }
    if (next == '@') {
      i += 2;
      continue;
    }
    const std::size_t j = i + 1 < n ? text.find('@', i + 1) : std::string_view::npos;
    if (j != std::string_view::npos) {
      sink.Macro(text.substr(i, j - i + 1));
      i = j + 1;
      continue;
    }
    i += 2;  // a lone "@" and the character after it
  }
}

class ShowSink {
 public:
  explicit ShowSink(Door& door) : door_(door) {}
  void Ordinary(std::string_view run) {
    DoorQueueText(door_, run);
    door_.screen.Write(door_.Window(), run);
  }
  void LocalAttribute(char code) {
    const int f = static_cast<int>(door_.session.current_foreground);
    const int b = static_cast<int>(door_.session.current_background);
    switch (code) {
      case 'b':
        door_.screen.SetColour(door_.Window(), f + 16, b);
        break;
      case 'i':
        door_.screen.SetColour(door_.Window(), b, f);
        break;
      default:
        door_.screen.SetColour(door_.Window(), f, b);
    }
  }
  void Colour(int foreground, int background) {
    DoorSendRaw(door_, ColourSequence(door_, foreground, background));
  }
  void Macro(std::string_view word) {
    // Sent even when empty: the send is where a lost carrier stops the text.
    const std::string value = ExpandMacro(door_, word);
    DoorSendRaw(door_, value);
    if (!value.empty()) door_.screen.Write(door_.Window(), value);
  }

 private:
  Door& door_;
};

class MeasureSink {
 public:
  explicit MeasureSink(Door& door) : door_(door) {}
  void Ordinary(std::string_view run) { text += run; }
  void LocalAttribute(char) {}
  void Colour(int, int) {}
  void Macro(std::string_view word) { text += ExpandMacro(door_, word); }
  std::string text;

 private:
  Door& door_;
};

}  // namespace

void InterpretAt(Door& door, std::string_view text) {
  DoorStatusLine(door);
  ShowSink sink(door);
  Walk(text, sink);
  if (DoorCarrier(door) == 0) DoorCarrierLost(door);
}

std::string VisibleText(Door& door, std::string_view text) {
  MeasureSink sink(door);
  Walk(text, sink);
  return std::move(sink.text);
}

}  // namespace gabblebox::doorio
