#include "engine/typing_settings.h"

#include <cerrno>
#include <charconv>

#include "engine/item_reader.h"
#include "platform/files.h"
#include "platform/printable_text.h"

namespace gabblebox::engine {
namespace {

bool ParseReal(std::string_view text, double& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

TypingSettings ParseTypingSettings(std::string_view bytes) {
  TypingSettings settings;
  ItemReader reader(bytes);
  Item item;
  for (std::size_t i = 0; i < settings.s.size(); ++i) {
    if (!reader.Next(item)) {
      throw TypingFileError("speeds.dat: " + std::to_string(i) + " of 6 numbers");
    }
    if (!ParseReal(item.text, settings.s[i])) {
      throw TypingFileError("speeds.dat:" + std::to_string(item.line) + ": \"" + platform::PrintableText(item.text) +
                            "\" is not a number");
    }
  }
  if (!(settings.s[0] > 0)) throw TypingFileError("speeds.dat: the first number (typing speed) must be above 0");
  return settings;
}

TypingSettings ReadTypingSettings(const std::string& dir) {
  const std::string path = platform::FileInAnyCase(dir + "/speeds.dat");
  const auto bytes = platform::ReadWholeFile(path);
  if (!bytes) throw TypingFileError(platform::CannotReadText(path, errno));
  return ParseTypingSettings(*bytes);
}

}  // namespace gabblebox::engine
