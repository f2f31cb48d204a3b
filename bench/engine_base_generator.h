#pragma once
// A generated response base for the engine benchmarks: every section, with
// tens of thousands of entries in the big ones, about `bytes` long.

#include <memory>
#include <string>
#include <vector>

#include "engine/response_base.h"
#include "engine/section_index.h"

namespace gabblebox::bench {

inline std::string Word(unsigned n) {
  std::string w;
  do {
    w += static_cast<char>('A' + n % 26);
    n /= 26;
  } while (n);
  return w;
}

inline std::string GeneratedDat(std::size_t bytes) {
  using namespace gabblebox::engine;
  std::string dat;
  unsigned n = 0;
  const std::size_t per_section = bytes / kSectionCount;
  for (int s = 0; s < kSectionCount; ++s) {
    dat += std::string(kSectionLabels[s]) + "\r\n";
    const std::size_t end = dat.size() + per_section;
    while (dat.size() < end) {
      ++n;
      const std::string k = Word(n * 7919u), k2 = Word(n * 104729u);
      switch (s) {
        case kCommons: case kCoSay:
          dat += (s == kCoSay ? k : k + " " + k2) + ",2\r\n\"row one a\",\"row one b\",\"row one c\"\r\n"
                 "\"row two a\",\"row two b\",\"row two c\"\r\n";
          break;
        case kLeftPart:
          dat += k + " " + k2 + ",\"Why _?\",A,\"a _\",\"How _?\",B,\"b\",\"What _?\",C,\"c\"\r\n";
          break;
        case kQuestions: dat += "2,\"question " + k + "?\",YES,\"yes\",NO,\"no\"\r\n"; break;
        case kSay: dat += k + " " + k2 + ",\"statement " + k + "\",\"question " + k + "\"\r\n"; break;
        case kContractions: dat += k + "," + k2 + "," + k + k2 + "\r\n"; break;
        case kWordEquals: dat += k + "," + k2 + "\r\n"; break;
        case kFiveWord: case kMoreWords:
          dat += k + " " + k2 + " A B C" + ",\"reply " + k + "\",YES,\"answer\"\r\n";
          break;
        default:
          if (s <= kWaitFor) dat += k + (s > 0 ? " " + k2 : "") + ",\"reply for " + k + "\",YES,\"answer\"\r\n";
          else dat += "\"reply number " + k + " of a section\",YES,\"answer one\",NO,\"answer two\",X,\"x\"\r\n";
      }
    }
    // Entries of 7 items in the counted sections may leave a partial entry
    // at the end; it is not counted, as in any hand-written base.
    dat += "-end-\r\n\r\n";
  }
  return dat;
}

inline std::unique_ptr<engine::ResponseBase> GeneratedBase(std::size_t bytes) {
  const std::string dat = GeneratedDat(bytes);
  engine::SectionStarts starts;
  for (const auto& hit : engine::ScanLabels(dat)) starts[hit.section] = hit.next;
  return engine::ResponseBase::Parse(dat, starts);
}

// Caller lines that hit the sections of the generated base and miss them.
inline std::vector<std::string> CallerLines(unsigned count) {
  std::vector<std::string> lines;
  for (unsigned i = 1; i <= count; ++i) {
    const std::string k = Word(i * 7919u * 13u), k2 = Word(i * 104729u);
    switch (i % 4) {
      case 0: lines.push_back(k + " " + k2 + " and some more words here"); break;
      case 1: lines.push_back("well I am not sure about " + k + " really?"); break;
      case 2: lines.push_back("hello there " + k2); break;
      default: lines.push_back("what do you think of the weather today " + k); break;
    }
  }
  return lines;
}

}  // namespace gabblebox::bench
