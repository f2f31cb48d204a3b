#pragma once
// Helpers for the engine tests: response bases built from a default with
// some sections replaced, a scratch directory, and a delivery that "types"
// every reply at once and records it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/choose_reply.h"
#include "engine/response_base.h"
#include "platform/random.h"
#include "temp_dir.h"

namespace gabblebox::engine::testing {

// talk.dat text with all 26 sections; `sections` replaces the body (the
// text between label line and "-end-") of the sections it names.
std::string MakeBase(const std::map<int, std::string>& sections = {}, const std::string& line_end = "\r\n");

using gabblebox::testing::TempDir;

// Parsed from bytes with the starts a fresh index gives.
std::unique_ptr<ResponseBase> ParseBase(const std::string& dat);

struct Delivered {
  std::string chosen;  // as the cascade chose it
  std::string text;    // after ComputerRepeat
  Step step;
  int line;
};

class RecordingDelivery final : public ReplyDelivery {
 public:
  void Deliver(const ChosenReply& reply) override;
  void LogFileRequest() override { log_file_requests++; }
  EngineContext* ctx = nullptr;
  std::vector<Delivered> replies;
  int log_file_requests = 0;
  bool repeat_check = true;  // run ComputerRepeat as TypeReply does
};

// A word of letters for a number, for lines that must differ ("digits"
// are not letters, so "line 1" and "line 2" are the same line).
std::string Letters(int n);

// A session on one base: state, seeded generator and recording delivery.
struct Session {
  explicit Session(const std::string& dat, std::uint64_t seed = 1);
  // Normalises and answers one line; returns the replies it delivered.
  std::vector<Delivered> Say(const std::string& typed);
  std::unique_ptr<ResponseBase> base;
  platform::Random random;
  EngineState state;
  RecordingDelivery delivery;
  EngineContext ctx;
};

}  // namespace gabblebox::engine::testing
