#pragma once
// Answering caller lines as the engine would, for explain and regress: every
// reply is taken as typed to its end at once (no busy or dropped replies),
// with the repeat check and the codes for names put in, and the markers left
// in the text and not acted on.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/choose_reply.h"
#include "engine/reply_codes.h"
#include "platform/clock.h"

namespace gabblebox::tools {

// dir/talk.dat opened as the door opens it, or nullptr after saying why on
// `err`.
std::unique_ptr<engine::ResponseBase> OpenResponseBase(const std::string& dir, std::ostream& err);

struct AnsweredReply {
  engine::Step step = engine::Step::kGeneric;
  int line = 0;  // talk.dat line of the answering entry
  std::string text;
};

struct LineAnswer {
  std::string normalised;
  bool question = false;
  bool has_words = false;  // a line without words gets no reply
  std::vector<AnsweredReply> replies;
  std::optional<std::string> end;  // the session ended here, and why
};

// One session: its lines are answered one after another. A line after the
// session's end is answered by nothing.
class SessionAnswerer final : public engine::ReplyDelivery {
 public:
  SessionAnswerer(const engine::ResponseBase& base, platform::Random& random, std::string dir,
                  engine::ReplyNames names, platform::WallTime time);

  // Throws platform::Failure for a base that cannot be read on.
  LineAnswer Answer(std::string_view typed);
  bool ended() const { return ended_; }

  void Deliver(const engine::ChosenReply& chosen) override;
  void LogFileRequest() override;

 private:
  const engine::ResponseBase& base_;
  std::string dir_;
  engine::ReplyNames names_;
  platform::WallTime time_;
  engine::EngineState state_;
  engine::EngineContext ctx_;
  LineAnswer* answer_ = nullptr;
  bool ended_ = false;
};

}  // namespace gabblebox::tools
