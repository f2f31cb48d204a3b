#include "engine/key_lookup.h"

#include <algorithm>

namespace gabblebox::engine {

void KeyLookup::Add(std::string_view key, std::uint32_t entry) {
  if (!first_.emplace(key, entry).second) return;
  const auto at = std::lower_bound(lengths_.begin(), lengths_.end(), key.size());
  if (at == lengths_.end() || *at != key.size()) lengths_.insert(at, key.size());
}

std::optional<std::uint32_t> KeyLookup::FindEqual(std::string_view text) const {
  const auto it = first_.find(text);
  if (it == first_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::uint32_t> KeyLookup::FindFirstPrefix(std::string_view text, std::size_t min_key_length) const {
  std::optional<std::uint32_t> best;
  for (auto at = std::lower_bound(lengths_.begin(), lengths_.end(), min_key_length);
       at != lengths_.end() && *at <= text.size(); ++at) {
    const auto it = first_.find(text.substr(0, *at));
    if (it != first_.end() && (!best || it->second < *best)) best = it->second;
  }
  return best;
}

}  // namespace gabblebox::engine
