#include "engine/section_index.h"

#include <cerrno>

#include "engine/item_reader.h"
#include "engine/response_base_error.h"
#include "platform/files.h"

namespace gabblebox::engine {

std::vector<LabelHit> ScanLabels(std::string_view dat) {
  std::vector<LabelHit> hits;
  ItemReader reader(dat);
  Item item;
  while (reader.Next(item)) {
    if (const auto s = LabelNumber(item.text)) hits.push_back({*s, item.next, item.line});
  }
  return hits;
}

std::vector<LabelProblem> CheckLabels(const std::vector<LabelHit>& hits) {
  std::vector<LabelProblem> problems;
  std::array<int, kSectionCount> first_line{};
  int highest = -1;
  for (const LabelHit& hit : hits) {
    if (first_line[hit.section] != 0) {
      problems.push_back({hit.line, "label " + QuotedLabel(hit.section) + " repeated (first at line " +
                                        std::to_string(first_line[hit.section]) + ")"});
      continue;
    }
    first_line[hit.section] = hit.line;
    if (hit.section < highest) {
      problems.push_back({hit.line, "label " + QuotedLabel(hit.section) + " out of order (it belongs before " +
                                        QuotedLabel(highest) + ")"});
    }
    if (hit.section > highest) highest = hit.section;
  }
  for (int s = 0; s < kSectionCount; ++s) {
    if (first_line[s] == 0) problems.push_back({0, "missing label " + QuotedLabel(s)});
  }
  return problems;
}

std::string FormatSectionIndex(const std::vector<LabelHit>& hits, std::size_t dat_size) {
  std::string text;
  for (const LabelHit& hit : hits) text += " " + std::to_string(hit.next + 1) + " \r\n";
  text += " " + std::to_string(dat_size) + " \r\n";
  return text;
}

std::optional<SectionIndex> ParseSectionIndex(std::string_view loc, std::size_t dat_size) {
  std::array<unsigned long long, kSectionCount + 1> numbers{};
  std::size_t count = 0;
  std::size_t i = 0;
  while (count < numbers.size()) {
    while (i < loc.size() && (loc[i] == ' ' || loc[i] == '\t' || loc[i] == '\r' || loc[i] == '\n' || loc[i] == ','))
      ++i;
    if (i >= loc.size()) return std::nullopt;  // ends early
    unsigned long long value = 0;
    std::size_t digits = 0;
    while (i < loc.size() && loc[i] >= '0' && loc[i] <= '9') {
      if (++digits > 18) return std::nullopt;  // no size fits; never overflow
      value = value * 10 + static_cast<unsigned>(loc[i++] - '0');
    }
    if (digits == 0) return std::nullopt;  // garbage
    if (i < loc.size() && !(loc[i] == ' ' || loc[i] == '\t' || loc[i] == '\r' || loc[i] == '\n' || loc[i] == ','))
      return std::nullopt;
    numbers[count++] = value;
  }
  if (numbers[kSectionCount] != dat_size) return std::nullopt;
  SectionIndex index;
  index.size = dat_size;
  for (int s = 0; s < kSectionCount; ++s) {
    // A position past the end of talk.dat cannot be a section start.
    if (numbers[s] < 1 || numbers[s] > dat_size + 1) return std::nullopt;
    index.start[s] = static_cast<std::size_t>(numbers[s] - 1);
  }
  return index;
}

SectionIndex LoadSectionIndex(const std::string& dir, std::string_view dat) {
  const std::string loc_path = platform::FileInAnyCase(dir + "/talk.loc");
  // A missing talk.loc is built like an empty one: a fresh install has none.
  if (platform::PathExists(loc_path)) {
    const auto loc = platform::ReadWholeFile(loc_path);
    if (!loc) throw ResponseBaseError(platform::CannotReadText(loc_path, errno));
    if (auto index = ParseSectionIndex(*loc, dat.size())) return *index;
  }
  const std::vector<LabelHit> hits = ScanLabels(dat);
  const std::vector<LabelProblem> problems = CheckLabels(hits);
  if (!problems.empty()) {
    const LabelProblem& p = problems.front();
    throw ResponseBaseError(dir + "/talk.dat:" + std::to_string(p.line) + ": " + p.message);
  }
  platform::WriteFileAtomically(loc_path, FormatSectionIndex(hits, dat.size()));
  // Read back what was written, as the door would on its next start.
  const auto loc = platform::ReadWholeFile(loc_path);
  if (loc) {
    if (auto index = ParseSectionIndex(*loc, dat.size())) return *index;
  }
  throw ResponseBaseError("the rebuilt " + loc_path + " cannot be read back");
}

}  // namespace gabblebox::engine
