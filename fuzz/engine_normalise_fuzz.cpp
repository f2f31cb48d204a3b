// NormaliseLine and the reply cascade on any caller line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/caller_line.h"
#include "engine/choose_reply.h"
#include "engine/section_index.h"
#include "platform/random.h"

namespace {

using namespace gabblebox::engine;

std::unique_ptr<ResponseBase> Base() {
  std::string dat;
  const char* bodies[kSectionCount] = {
      "HELLO,\"Hi\",YES,\"y\"", "", "", "", "", "", "HOLD,\"ok\",X,x", "WHAT,1\na,b,c",
      "I AM,\"_?\",A,\"_\",\"_!\",B,b,\"_.\",C,c", "\"~Bye\"", "\"Hang on,\"", "a,b,c,d,e,f,g", "",
      "\"So,\"", "1,\"q?\",YES,\"y\"", "TELL ME,s,q", "FILES,1\nf,f,f", "\"Hm\"", "\"L\",A,a", "\"LL\",A,a",
      "\"G\",A,a,B,b", "u,u,u", "c,c,c", "\"admit\"", "I,AM,IM", "YEP,YES"};
  for (int s = 0; s < kSectionCount; ++s) dat += std::string(kSectionLabels[s]) + "\n" + bodies[s] + "\n-end-\n";
  SectionStarts starts;
  for (const LabelHit& hit : ScanLabels(dat)) starts[hit.section] = hit.next;
  return ResponseBase::Parse(dat, starts);
}

class Sink final : public ReplyDelivery {
 public:
  void Deliver(const ChosenReply& r) override {
    std::string text = r.text;
    ComputerRepeat(*ctx, text);
  }
  void LogFileRequest() override {}
  EngineContext* ctx = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto base = Base();
  const std::string typed(reinterpret_cast<const char*>(data), size);
  const CallerLine line = NormaliseLine(typed, *base);
  if (line.word_count < 1 || line.word_count > kMaxWords) __builtin_trap();
  if (!line.HasWords()) return 0;
  gabblebox::platform::Random random(size);
  EngineState state(*base);
  Sink sink;
  EngineContext ctx{state, *base, random, sink};
  sink.ctx = &ctx;
  try {
    ChooseReply(ctx, line);
    ChooseReply(ctx, line);
  } catch (const SessionEnd&) {
  }
  return 0;
}
