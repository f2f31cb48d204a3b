// TypeReply in virtual time: the cost of typing one reply (pauses, typos,
// corrections, row ends) when every wait returns at its deadline at once,
// which bounds how fast a test or talkcheck can run a conversation.

#include <benchmark/benchmark.h>

#include "engine/chat_surface.h"
#include "engine/conversation.h"
#include "engine/response_base.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {

using namespace gabblebox::engine;
namespace platform = gabblebox::platform;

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
  UnwatchedSurface surface(clock);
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
