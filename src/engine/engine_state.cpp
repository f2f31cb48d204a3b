#include "engine/engine_state.h"

#include <algorithm>

#include "engine/response_base.h"

namespace gabblebox::engine {

void PendingAnswers::Load(std::vector<AnswerPair> pairs) {
  if (pairs.size() > slots.size()) slots.resize(pairs.size());
  for (std::size_t i = 0; i < slots.size(); ++i) {
    slots[i] = i < pairs.size() ? std::move(pairs[i]) : AnswerPair{};
  }
  loaded = pairs.size();
}

int History::Count(std::string_view text) const {
  return static_cast<int>(std::count(entries_.begin(), entries_.end(), text));
}

void History::Push(std::string text) {
  entries_.push_front(std::move(text));
  if (entries_.size() > kLength) entries_.pop_back();
}

EngineState::EngineState(const ResponseBase& base) {
  pending_answers.slots.resize(static_cast<std::size_t>(std::max(base.most_answers(), 3)));
  question_asked.assign(static_cast<std::size_t>(base.question_count()), false);
}

}  // namespace gabblebox::engine
