#pragma once
// A fixed-width text field of the caller record: it starts as NUL bytes, and
// every assignment pads on the right with blanks and cuts at the width, the
// way the board formats store such fields.

#include <cstddef>
#include <string>
#include <string_view>

namespace gabblebox::doorio {

template <std::size_t Width>
class FixedText {
 public:
  static constexpr std::size_t width = Width;

  FixedText() : text_(Width, '\0') {}
  FixedText& operator=(std::string_view s) {
    text_.assign(s.substr(0, Width));
    text_.resize(Width, ' ');
    return *this;
  }

  // All Width bytes, padding included.
  const std::string& str() const { return text_; }
  // Without trailing blanks and NUL bytes.
  std::string Trimmed() const {
    const auto end = text_.find_last_not_of(std::string_view(" \0", 2));
    return text_.substr(0, end == std::string::npos ? 0 : end + 1);
  }

 private:
  std::string text_;
};

}  // namespace gabblebox::doorio
