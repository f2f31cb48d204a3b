#include "fake_chat_surface.h"

#include <algorithm>

#include <sstream>

namespace gabblebox::engine::testing {

FakeChatSurface::FakeChatSurface(platform::FakeClock& clock) : clock_(clock), start_(clock.Monotonic()) {}

void FakeChatSurface::KeyAt(platform::Seconds at) {
  script_.push_back({start_ + std::chrono::duration_cast<std::chrono::nanoseconds>(at), false, ""});
}
void FakeChatSurface::LineAt(platform::Seconds at, std::string line) {
  script_.push_back({start_ + std::chrono::duration_cast<std::chrono::nanoseconds>(at), true, std::move(line)});
}

void FakeChatSurface::SysopEntersAt(platform::Seconds at) {
  script_.push_back({start_ + std::chrono::duration_cast<std::chrono::nanoseconds>(at), false, "", true});
}

void FakeChatSurface::Locate(int row, int column) {
  if (row == row_ && column == column_ - 1) keys_ += '<';
  row_ = row;
  column_ = column;
}

void FakeChatSurface::WriteChar(char c, int) {
  if (row_ >= 1 && row_ <= 25 && column_ >= 1) {
    std::string& r = screen_[static_cast<std::size_t>(row_)];
    if (r.size() < static_cast<std::size_t>(column_)) r.resize(static_cast<std::size_t>(column_), ' ');
    r[static_cast<std::size_t>(column_ - 1)] = c;
  }
  ++column_;
  keys_ += c;
  write_times.push_back(Elapsed());
}

void FakeChatSurface::Write(std::string_view text, int colour) {
  const std::string keys = keys_;
  const auto times = write_times.size();
  for (const char c : text) WriteChar(c, colour);
  keys_ = keys;  // a redraw is not typing
  write_times.resize(times);
}

void FakeChatSurface::KeyStep(platform::MonoTime deadline) {
  ++key_steps;
  if (script_.empty() || script_.front().at > deadline) {
    clock_.AdvanceTo(deadline);
    return;
  }
  const Event event = script_.front();
  script_.pop_front();
  clock_.AdvanceTo(event.at);
  if (event.sysop_enters) {  // as the chat screen's F10
    sysop_in_chat = true;
    conversation->HandOverRow();
    return;
  }
  // As the chat screen's key step: any caller key resets the idle count.
  if (!event.is_line) {
    conversation->OnCallerKey(engine::CallerKeyKind::kKey);
    return;
  }
  conversation->OnCallerKey(engine::CallerKeyKind::kEnter);
  ++key_step_depth;
  max_key_step_depth = std::max(max_key_step_depth, key_step_depth);
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{key_step_depth};
  AppendChatLog("");
  AppendChatLog("Caller: " + event.line);
  std::string upper = event.line;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  conversation->OnCallerLine(upper);
}

void FakeChatSurface::Sleep(platform::MonoTime deadline) {
  sleeps.push_back(platform::Seconds(deadline - clock_.Monotonic()).count());
  clock_.AdvanceTo(deadline);
}

std::string FakeChatSurface::Row(int r) const {
  std::string text = screen_[static_cast<std::size_t>(r)];
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string FakeChatSurface::Keys() const {
  std::string out;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_.compare(i, 3, "< <") == 0) {
      out += '\b';
      i += 2;
    } else if (keys_[i] != '<') {
      out += keys_[i];
    } else {
      out += '<';
    }
  }
  return out;
}

namespace {

std::string SpeedsFile(const Speeds& s) {
  std::ostringstream out;
  out << s.s1 << "\n" << s.s2 << "\n" << s.s3 << "\n" << s.s4 << "\n" << s.s5 << "\n" << s.s6 << "\n";
  return out.str();
}

}  // namespace

Chat::Chat(const std::map<int, std::string>& sections, Speeds speeds, EngineFlavour flavour, std::uint64_t seed,
           const std::string& key_lst, ReplyNames names)
    : base(ParseBase(MakeBase(sections))), random(seed), state(*base), surface(clock) {
  ConversationSetup setup;
  setup.profile = MakeTypingProfile(ParseTypingSettings(SpeedsFile(speeds)));
  setup.keys = ParseNeighbourKeys(key_lst);
  setup.emergency_password = "SECRET";
  setup.names = std::move(names);
  setup.flavour = std::move(flavour);
  conversation = std::make_unique<Conversation>(state, *base, random, clock, surface, std::move(setup));
  surface.conversation = conversation.get();
  surface.state = &state;
}

std::optional<EndCause> Chat::Run(platform::Seconds limit) {
  const platform::MonoTime end = clock.Monotonic() + std::chrono::duration_cast<std::chrono::nanoseconds>(limit);
  try {
    while (clock.Monotonic() < end) {
      if (conversation->IdleDue()) conversation->IdlePrompt();
      surface.KeyStep(std::min(conversation->IdleDeadline(), end));
    }
  } catch (const SessionEnd& e) {
    return e.cause();
  }
  return std::nullopt;
}

std::optional<EndCause> Chat::Type(const std::string& reply) {
  try {
    state.reply = reply;
    conversation->TypeReply(reply);
  } catch (const SessionEnd& e) {
    return e.cause();
  }
  return std::nullopt;
}

}  // namespace gabblebox::engine::testing
