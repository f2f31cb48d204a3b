#pragma once
// Fakes and files shared by the door I/O tests.

#include <string>
#include <vector>

#include "doorio/caller_record.h"
#include "doorio/door_config.h"
#include "doorio/line_opener.h"
#include "doorio/local_console.h"
#include "temp_dir.h"

namespace gabblebox::doorio::testing {

// Bytes of tests/doorio/fixtures/<name>.
std::string Fixture(const std::string& name);

using gabblebox::testing::TempDir;

// Records every console call; answers ReadLine from a queue.
class RecordingConsole final : public LocalConsole {
 public:
  struct Written {
    std::string text;
    int colour;
    bool line_end;
    bool operator==(const Written&) const = default;
  };
  void Clear() override { ++clears; }
  void Write(std::string_view text, int colour, bool line_end) override {
    written.push_back({std::string(text), colour, line_end});
  }
  std::string ReadLine() override {
    if (answers.empty()) return {};
    std::string a = answers.front();
    answers.erase(answers.begin());
    return a;
  }

  int clears = 0;
  std::vector<Written> written;
  std::vector<std::string> answers;
};

// Records the line openings and the settings they were asked for.
class RecordingLineOpener final : public LineOpener {
 public:
  struct Opened {
    float port_number;
    int baud_rate;
    std::string irq_text;
    std::string address_text;
  };
  void OpenLine(const DoorConfig& config, CallerRecord& caller) override {
    opened.push_back({caller.port_number, caller.baud_rate, config.irq_text, config.address_text});
  }
  std::vector<Opened> opened;
};

}  // namespace gabblebox::doorio::testing
