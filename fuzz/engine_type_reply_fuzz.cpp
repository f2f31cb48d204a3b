// TypeReply over a fuzzed reply (markers, "|", ";" and anything else
// anywhere) on a chat surface that only keeps time: the typing never hangs,
// never writes outside the upper window and ends only as the engine ends.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/caller_line.h"
#include "engine/chat_surface.h"
#include "engine/conversation.h"
#include "engine/section_index.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {

using namespace gabblebox;
using namespace gabblebox::engine;

std::unique_ptr<ResponseBase> Base() {
  std::string dat;
  const char* bodies[kSectionCount] = {
      "HELLO,\"Hi\",YES,\"y\"", "", "", "", "", "", "", "", "", "\"~Bye\"", "\"Hang on,\"", "a,b,c,d,e,f,g",
      "p,a,b,c,d,q,a,b,c,d,r,a,b,c,d", "\"So,\"", "1,\"q?\",YES,\"y\"", "", "", "\"Hm\"", "\"L\",A,a", "\"LL\",A,a",
      "\"G\",A,a,B,b", "u,u,u", "c,c,c", "\"admit one\"\n\"admit two\"", "", ""};
  for (int s = 0; s < kSectionCount; ++s) dat += std::string(kSectionLabels[s]) + "\n" + bodies[s] + "\n-end-\n";
  SectionStarts starts;
  for (const LabelHit& hit : ScanLabels(dat)) starts[hit.section] = hit.next;
  return ResponseBase::Parse(dat, starts);
}

// The typing stays on the screen and comes to an end.
class TimeOnly final : public UnwatchedSurface {
 public:
  using UnwatchedSurface::UnwatchedSurface;
  void Locate(int row, int column) override {
    if (row < 1 || row > 25 || column < 1 || column > 81) __builtin_trap();
  }
  void WriteChar(char, int) override {
    if (++writes_ > 200000) __builtin_trap();  // typing that never ends
  }

 private:
  long writes_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto base = Base();
  std::string reply(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 600));
  platform::FakeClock clock;
  platform::Random random(size);
  EngineState state(*base);
  TimeOnly surface(clock);
  ConversationSetup setup;
  TypingSettings speeds;
  speeds.s = {60, 3, 1, 20, 30, 20};
  setup.profile = MakeTypingProfile(speeds);
  setup.keys = ParseNeighbourKeys("a,s,q,z,w,x\ne,w,r,s,d,3\n");
  setup.emergency_password = "pw";
  setup.flavour = size % 2 ? EngineFlavour::Door() : EngineFlavour::Console();
  Conversation conversation(state, *base, random, clock, surface, setup);
  try {
    state.reply = reply;
    conversation.TypeReply(reply);
    conversation.OnCallerLine("HELLO");
  } catch (const SessionEnd&) {
  }
  if (state.upper.row < UpperWindow::kFirstRow || state.upper.row > UpperWindow::kLastRow) __builtin_trap();
  return 0;
}
