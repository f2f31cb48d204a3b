#pragma once
// The chat screen's opening line, as both programs choose it: one of the
// feedback lines for a caller who came by feedback, one of the emergency
// lines (with chance one half) for a correct emergency page, otherwise a
// random OPENER entry, whose answer pairs then wait for the caller's reply.

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_state.h"
#include "engine/response_base.h"
#include "platform/random.h"

namespace gabblebox::engine {

struct OpeningCause {
  bool feedback = false;
  bool emergency = false;
  std::string_view page_reason;  // the feedback's title
};

// The line; an OPENER entry's pairs are loaded into `state`.
std::string ChooseOpeningLine(const ResponseBase& base, EngineState& state, platform::Random& random,
                              const OpeningCause& cause);

// The caller's own text inside a reply the engine types: without the
// characters the typing acts on ("|" shows the emergency password, "~" hangs
// up, "@" counts towards the admission), and never read for the codes of
// names ("{CALLER}" is typed as the caller wrote it).
std::string AsReplyText(std::string_view typed);

// A row of blanks with the small dot (250) at the given positions, 1-based:
// the chat screen's dotted lines.
std::string DottedLine(std::size_t length, const std::vector<std::size_t>& dots);

// a-z as A-Z, every other byte as it is.
std::string UpperAscii(std::string text);

}  // namespace gabblebox::engine
