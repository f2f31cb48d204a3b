#include "engine/section_labels.h"

namespace gabblebox::engine {

std::optional<int> LabelNumber(std::string_view item) {
  // Cheap test first: every label is 4 to 16 characters and ends in ':'.
  if (item.size() < 4 || item.size() > 16 || item.back() != ':') return std::nullopt;
  char upper[16];
  for (std::size_t i = 0; i < item.size(); ++i) {
    const char c = item[i];
    upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  const std::string_view text(upper, item.size());
  for (int s = 0; s < kSectionCount; ++s) {
    if (kSectionLabels[s] == text) return s;
  }
  return std::nullopt;
}

bool IsPersonLabel(std::string_view item) {
  if (item.size() != kPersonLabel.size()) return false;
  for (std::size_t i = 0; i < item.size(); ++i) {
    const char c = item[i];
    if (((c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c) != kPersonLabel[i]) return false;
  }
  return true;
}

std::string QuotedLabel(int section) { return "\"" + std::string(kSectionLabels[section]) + "\""; }

}  // namespace gabblebox::engine
