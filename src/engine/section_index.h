#pragma once
// talk.loc, the index of talk.dat: the start of each section (the byte after
// its label item) and the size of talk.dat when the index was built. The file
// holds 27 numbers, one per line, each as " N \r\n": 26 1-based positions in
// the order the labels occur, then the size. The optional PERSON: section
// after the 26 is not indexed (see kPersonLabel).

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/section_labels.h"

namespace gabblebox::engine {

struct SectionIndex {
  std::array<std::size_t, kSectionCount> start{};  // 0-based offsets in talk.dat
  std::size_t size = 0;                            // size stamp of talk.dat
};

// One label item found in talk.dat.
struct LabelHit {
  int section = 0;
  std::size_t next = 0;  // 0-based offset of the byte after the label item
  int line = 0;
};

// Every label item of talk.dat, in file order.
std::vector<LabelHit> ScanLabels(std::string_view dat);

// What is wrong with the labels found: each of the 26 must occur exactly
// once, in order. Messages name the label; empty when the labels are right.
struct LabelProblem {
  int line = 0;  // 0 for a missing label
  std::string message;
};
std::vector<LabelProblem> CheckLabels(const std::vector<LabelHit>& hits);

// talk.loc's text for the hits and the size, exactly as the door writes it.
std::string FormatSectionIndex(const std::vector<LabelHit>& hits, std::size_t dat_size);

// Reads talk.loc's text: at least 27 whole numbers, the 27th equal to
// dat_size, every position inside talk.dat. Anything else (garbage, huge
// numbers, too few) is nullopt, and the index has to be rebuilt.
std::optional<SectionIndex> ParseSectionIndex(std::string_view loc, std::size_t dat_size);

// The index of dir/talk.dat (whose bytes are `dat`): taken from dir/talk.loc
// when it is current, else rebuilt and written back atomically (temporary
// file and rename, so a second node never reads half an index). A talk.dat
// without each label exactly once fails with ResponseBaseError naming the
// label, after one rebuild and without writing an index that would pass.
SectionIndex LoadSectionIndex(const std::string& dir, std::string_view dat);

}  // namespace gabblebox::engine
