// talkcheck's default verb: what is wrong with talk.dat, line by line.

#include <algorithm>
#include <ostream>

#include "engine/response_base.h"
#include "engine/section_index.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "tools/talkcheck_verbs.h"

namespace gabblebox::tools {

using namespace gabblebox::engine;

int RunCheck(const TalkcheckOptions& options, std::ostream& out) {
  auto dat = platform::ReadWholeFile(options.dir + "/talk.dat");
  if (!dat) {
    out << "talk.dat:0: cannot open talk.dat\n";
    out << "FAILED: 1 problem, 0 sections, 0 entries\n";
    return 1;
  }
  std::vector<Problem> problems;
  const std::vector<LabelHit> hits = ScanLabels(*dat);
  for (const LabelProblem& p : CheckLabels(hits)) problems.push_back({p.line, p.message});

  // Refresh talk.loc as the door does. An index kept because talk.dat was
  // edited without changing its size can point to the wrong places; the
  // door would use it, so rewrite it from the labels found.
  if (problems.empty()) {
    try {
      const SectionIndex index = LoadSectionIndex(options.dir, *dat);
      bool matches = true;
      for (const LabelHit& hit : hits) matches = matches && index.start[hit.section] == hit.next;
      if (!matches) {
        platform::WriteFileAtomically(options.dir + "/talk.loc", FormatSectionIndex(hits, dat->size()));
        out << "talk.loc: rebuilt, it did not match talk.dat\n";
      }
    } catch (const platform::Failure& e) {
      problems.push_back({0, e.what()});
    }
  }

  // Check every section that was found, from its first label.
  SectionStarts starts;
  int sections = 0;
  for (const LabelHit& hit : hits) {
    if (starts[hit.section]) continue;
    starts[hit.section] = hit.next;
    ++sections;
  }
  const auto base = ResponseBase::Parse(std::move(*dat), starts);
  problems.insert(problems.end(), base->problems().begin(), base->problems().end());
  std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) { return a.line < b.line; });
  long entries = 0;
  for (int s = 0; s < kSectionCount; ++s) {
    if (starts[s]) entries += base->SectionEntries(s);
  }
  if (base->HasPersonSection()) {
    ++sections;
    entries += base->PersonEntries();
  }
  for (const Problem& p : problems) out << "talk.dat:" << p.line << ": " << p.message << "\n";
  const std::string counts = std::to_string(sections) + " sections, " + std::to_string(entries) + " entries";
  if (problems.empty()) {
    out << "OK: " << counts << "\n";
    return 0;
  }
  out << "FAILED: " << problems.size() << (problems.size() == 1 ? " problem, " : " problems, ") << counts << "\n";
  return 1;
}

}  // namespace gabblebox::tools
