#include "engine/neighbour_keys.h"

#include <cerrno>

#include "engine/item_reader.h"
#include "engine/typing_settings.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/printable_text.h"

namespace gabblebox::engine {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool SameKey(std::string_view key, char c) { return key.size() == 1 && Upper(key[0]) == Upper(c); }

}  // namespace

NeighbourKeys ParseNeighbourKeys(std::string_view bytes) {
  NeighbourKeys keys;
  ItemReader reader(bytes);
  Item item;
  while (reader.Next(item)) {
    NeighbourEntry entry;
    entry.key = item.text;
    for (std::string& n : entry.neighbours) {
      if (!reader.Next(item)) {
        throw TypingFileError("key.lst: the entry for \"" + platform::PrintableText(entry.key) + "\" has fewer than 5 neighbours");
      }
      n = item.text;
    }
    keys.entries.push_back(std::move(entry));
  }
  if (keys.entries.empty()) throw TypingFileError("key.lst: no entries");
  return keys;
}

NeighbourKeys ReadNeighbourKeys(const std::string& dir) {
  const std::string path = platform::FileInAnyCase(dir + "/key.lst");
  const auto bytes = platform::ReadWholeFile(path);
  if (!bytes) throw TypingFileError(platform::CannotReadText(path, errno));
  return ParseNeighbourKeys(*bytes);
}

void NeighbourKey(const NeighbourKeys& keys, std::string& text, platform::Random& random) {
  if (text.empty()) return;
  const char last = text.back();
  for (const NeighbourEntry& entry : keys.entries) {
    if (!SameKey(entry.key, last)) continue;
    const std::string& n = entry.neighbours[static_cast<std::size_t>(random.Whole(5) - 1)];
    text += n.empty() ? last : n.back();
    return;
  }
  text += last;
}

}  // namespace gabblebox::engine
