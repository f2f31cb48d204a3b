// talkcheck regress FILE [--update]: what an edit of talk.dat did to the
// replies, before callers see it. FILE holds caller lines, one a line
// ("#" lines and blank lines are notes); a line indented by blanks goes on
// the conversation of the line above it (to try an answer to a question or
// an opener), any other line begins a fresh session of its own. Each
// session runs with a seed made from its first line's text, so adding,
// moving or removing lines changes no other line's reply. The replies are
// compared with FILE.expected, written beside FILE by --update.
//
// FILE.expected holds, per caller line, "> " and the line as written, then
// "< " and each reply (markers kept, codes put in with the sample names at
// 20:00 unless --caller, --board, --sysop or --time say otherwise), and
// "= end: " and the cause when the session ended there.

#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <tuple>
#include <vector>

#include "engine/response_base.h"
#include "engine/text_lines.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/random.h"
#include "tools/talkcheck_answer.h"
#include "tools/talkcheck_verbs.h"

namespace gabblebox::tools {
namespace {

using namespace gabblebox::engine;

constexpr int kRegressMinuteOfDay = 20 * 60;  // {DAYPART} is "evening"

// What one caller line of FILE got: the lines of its record in FILE.expected
// after the "> " line.
struct Record {
  std::string caller;               // as written in FILE
  std::vector<std::string> result;  // "< reply" and "= end: cause" lines
  int line = 0;                     // in FILE
};

// FNV-1a: a seed that depends on the text only.
std::uint64_t TextSeed(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

bool IsNote(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos || line[0] == '#';
}
bool GoesOn(const std::string& line) { return line[0] == ' ' || line[0] == '\t'; }

std::vector<Record> Answer(const ResponseBase& base, const TalkcheckOptions& options,
                           const std::vector<std::string>& lines) {
  platform::WallTime time;
  const int minute = options.minute_of_day.value_or(kRegressMinuteOfDay);
  time.hour = minute / 60;
  time.minute = minute % 60;
  std::vector<Record> records;
  std::unique_ptr<platform::Random> random;
  std::unique_ptr<SessionAnswerer> session;
  int number = 0;
  for (const std::string& line : lines) {
    ++number;
    if (IsNote(line)) continue;
    if (!session || !GoesOn(line)) {
      random = std::make_unique<platform::Random>(TextSeed(line) ^ options.seed.value_or(0));
      session = std::make_unique<SessionAnswerer>(base, *random, options.dir, options.names, time);
    }
    const LineAnswer answer = session->Answer(line);
    Record record{line, {}, number};
    for (const AnsweredReply& reply : answer.replies) record.result.push_back("< " + reply.text);
    if (answer.end) record.result.push_back("= end: " + *answer.end);
    records.push_back(std::move(record));
  }
  return records;
}

std::vector<Record> ParseExpected(std::string_view text) {
  std::vector<Record> records;
  for (const std::string& line : TextLines(text)) {
    if (line.rfind("> ", 0) == 0) {
      records.push_back({line.substr(2), {}, 0});
    } else if (!records.empty() && (line.rfind("< ", 0) == 0 || line.rfind("= ", 0) == 0)) {
      records.back().result.push_back(line);
    }
  }
  return records;
}

std::string FormatExpected(const std::vector<Record>& records, const std::string& file) {
  const std::string name = std::filesystem::path(file).filename().string();
  std::string text = "# The replies talkcheck regress expects for " + name + "; \"talkcheck regress " + name +
                     " --update\" writes them anew.\n";
  for (const Record& r : records) {
    text += "> " + r.caller + "\n";
    for (const std::string& line : r.result) text += line + "\n";
  }
  return text;
}

// Where a caller line stands: the line that opened its session and which such
// session it is, then the line and which time it comes in that session. A line
// typed in many sessions ("  yes") is then compared with itself in the same
// session, however many sessions were added or moved before it.
using RecordKey = std::tuple<std::string, int, std::string, int>;

std::vector<RecordKey> Keys(const std::vector<Record>& records) {
  std::vector<RecordKey> keys;
  std::map<std::string, int> openers;
  std::map<std::string, int> in_session;
  std::string opener;
  int opener_time = 0;
  for (const Record& r : records) {
    if (!GoesOn(r.caller)) {
      opener = r.caller;
      opener_time = openers[opener]++;
      in_session.clear();
    }
    keys.emplace_back(opener, opener_time, r.caller, in_session[r.caller]++);
  }
  return keys;
}

std::map<RecordKey, const Record*> ByKey(const std::vector<Record>& records) {
  std::map<RecordKey, const Record*> keyed;
  const std::vector<RecordKey> keys = Keys(records);
  for (std::size_t i = 0; i < records.size(); ++i) keyed[keys[i]] = &records[i];
  return keyed;
}

void PrintResult(std::ostream& out, const char* label, const std::vector<std::string>& result) {
  if (result.empty()) out << "    " << label << " (no reply)\n";
  for (const std::string& line : result) out << "    " << label << " " << line << "\n";
}

}  // namespace

int RunRegress(const TalkcheckOptions& options, const std::string& file, bool update, std::ostream& out,
               std::ostream& err) {
  const std::unique_ptr<ResponseBase> base = OpenResponseBase(options.dir, err);
  if (!base) return 1;
  const auto text = platform::ReadWholeFile(file);
  if (!text) {
    err << "talkcheck: cannot read " << file << "\n";
    return 1;
  }
  std::vector<Record> now;
  try {
    now = Answer(*base, options, TextLines(*text));
  } catch (const platform::Failure& e) {
    err << "talkcheck: " << e.what() << "\n";
    return 1;
  }
  const std::string expected_path = file + ".expected";
  const auto expected_text = platform::ReadWholeFile(expected_path);
  const std::vector<Record> expected = expected_text ? ParseExpected(*expected_text) : std::vector<Record>{};
  const auto was = ByKey(expected);

  int changed = 0, added = 0;
  const std::vector<RecordKey> now_keys = Keys(now);
  for (std::size_t i = 0; i < now.size(); ++i) {
    const Record& r = now[i];
    const auto it = was.find(now_keys[i]);
    if (it == was.end()) {
      ++added;
      out << file << ":" << r.line << ": new: " << r.caller << "\n";
      PrintResult(out, "now", r.result);
    } else if (it->second->result != r.result) {
      ++changed;
      out << file << ":" << r.line << ": changed: " << r.caller << "\n";
      PrintResult(out, "was", it->second->result);
      PrintResult(out, "now", r.result);
    }
  }
  const auto is = ByKey(now);
  int gone = 0;
  for (const auto& [key, record] : was) {
    if (is.count(key) == 0) ++gone;
  }
  out << "regress: " << now.size() << " lines, " << changed << " changed, " << added << " new";
  if (gone > 0) out << ", " << gone << " no longer in " << file;
  if (update) {
    try {
      platform::WriteFileAtomically(expected_path, FormatExpected(now, file));
    } catch (const platform::Failure& e) {
      out << "\n";
      err << "talkcheck: " << e.what() << "\n";
      return 1;
    }
    out << "; " << expected_path << " written\n";
    return 0;
  }
  if (!expected_text) out << "; no " << expected_path << " yet: --update writes it";
  out << "\n";
  return changed + added > 0 ? 1 : 0;
}

}  // namespace gabblebox::tools
