// TypeReply in virtual time: the cost of typing one reply (pauses, typos,
// corrections, row ends) when every wait returns at its deadline at once,
// which bounds how fast a test or talkcheck can run a conversation.

#include <benchmark/benchmark.h>

#include "engine/conversation.h"
#include "engine/response_base.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {

using namespace gabblebox::engine;
namespace platform = gabblebox::platform;

class NullSurface final : public ChatSurface {
 public:
  explicit NullSurface(platform::FakeClock& clock) : clock_(clock) {}
  void Locate(int, int) override {}
  void WriteChar(char c, int) override { benchmark::DoNotOptimize(c); }
  void Write(std::string_view, int) override {}
  void KeyStep(platform::MonoTime deadline) override { clock_.AdvanceTo(deadline); }
  void Sleep(platform::MonoTime deadline) override { clock_.AdvanceTo(deadline); }
  void AppendChatLog(std::string_view line) override { benchmark::DoNotOptimize(line.size()); }
  bool SysopInChat() const override { return false; }
  bool CallerIsSysop() const override { return false; }
  bool ChatLogExists() const override { return false; }
  void ShowChatLog() override {}

 private:
  platform::FakeClock& clock_;
};

void BM_TypeReply(benchmark::State& st) {
  SectionStarts starts;
  std::string dat;
  for (int s = 0; s < kSectionCount; ++s) {
    dat += std::string(kSectionLabels[s]) + "\r\n";
    starts[s] = dat.size();
    dat += "\"x\",A,\"a\",B,\"b\",C,\"c\"\r\n-end-\r\n";
  }
  const auto base = ResponseBase::Parse(dat, starts);
  platform::FakeClock clock;
  platform::Random random(1);
  NullSurface surface(clock);
  EngineState state(*base);
  ConversationSetup setup;
  setup.profile = MakeTypingProfile(ParseTypingSettings("28,3,0.3,5,20,10"));
  setup.keys = ParseNeighbourKeys("a,s,s,s,s,s\r\ne,w,w,w,w,w\r\n");
  Conversation conversation(state, *base, random, clock, surface, std::move(setup));
  const std::string reply = "Well, I have been here all evening; the board was quiet. What's up with you?";
  for (auto _ : st) {
    state.reply_history = ReplyHistory();
    conversation.TypeReply(reply);
  }
  st.SetItemsProcessed(st.iterations() * static_cast<long>(reply.size()));
}
BENCHMARK(BM_TypeReply);

}  // namespace
