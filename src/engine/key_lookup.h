#pragma once
// Finds the first entry, in file order, whose key equals a text or is a
// prefix of it, without walking the section: the first entry of each key is
// kept in a hash table, and a prefix search tries only the key lengths that
// occur.

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gabblebox::engine {

class KeyLookup {
 public:
  // Entries must be added in file order; a later entry with the same key is
  // never found, as a scan in file order would never reach it.
  void Add(std::string_view key, std::uint32_t entry);

  std::optional<std::uint32_t> FindEqual(std::string_view text) const;

  // The first entry whose key is a prefix of `text` and at least
  // `min_key_length` characters long.
  std::optional<std::uint32_t> FindFirstPrefix(std::string_view text, std::size_t min_key_length = 0) const;

 private:
  std::unordered_map<std::string_view, std::uint32_t> first_;
  std::vector<std::size_t> lengths_;  // distinct key lengths, ascending
};

}  // namespace gabblebox::engine
