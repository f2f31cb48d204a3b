#pragma once
// Reply selection: the cascade that picks what the pretended sysop says to a
// caller line, and the repeat check every typed reply goes through.

#include <optional>
#include <string>

#include "engine/caller_line.h"
#include "engine/engine_state.h"
#include "engine/reply_delivery.h"
#include "engine/response_base.h"

namespace gabblebox::platform {
class Random;
}

namespace gabblebox::engine {

// What the engine works with; everything comes in by reference.
struct EngineContext {
  EngineState& state;
  const ResponseBase& base;
  platform::Random& random;
  ReplyDelivery& delivery;
};

// Runs the cascade for a line with words (normalised). Ends in a delivered
// reply, the log-file request, or EndSession. A BYE line can deliver two
// replies: the BYE entry, then what the rest of the cascade finds.
void ChooseReply(EngineContext& ctx, const CallerLine& line);

// Called by TypeReply before anything else is done with a reply: a reply
// said within the last 24 is replaced by a REPEATWORDSCOMP reply (entry 1
// for the first replacement of the session, then 2, ...); the reply as it
// then stands goes to the front of ReplyHistory. May end the session.
void ComputerRepeat(EngineContext& ctx, std::string& reply);

// A question of the engine's own that has not been asked yet, or none. The
// chosen question is marked asked.
const QuestionEntry* AskQuestion(EngineContext& ctx);

}  // namespace gabblebox::engine
