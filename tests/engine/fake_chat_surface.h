#pragma once
// A chat screen for the engine tests: a character grid, the chat log as
// lines, and a script of caller keys and lines on a fake clock. Its key step
// jumps the clock to the next scripted event or to the wait's deadline, so a
// whole conversation runs in virtual time.

#include <array>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/chat_surface.h"
#include "engine/conversation.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "test_base.h"

namespace gabblebox::engine::testing {

using namespace std::chrono_literals;

class FakeChatSurface final : public ChatSurface {
 public:
  explicit FakeChatSurface(platform::FakeClock& clock);

  // The caller types a key (not Enter) / completes a line at `at` after the
  // start, as the chat screen's key step would hand them on.
  void KeyAt(platform::Seconds at);
  void LineAt(platform::Seconds at, std::string line);
  // The sysop breaks in (F10) at `at`.
  void SysopEntersAt(platform::Seconds at);

  void Locate(int row, int column) override;
  void WriteChar(char c, int colour) override;
  void Write(std::string_view text, int colour) override;
  void KeyStep(platform::MonoTime deadline) override;
  void Sleep(platform::MonoTime deadline) override;
  void AppendChatLog(std::string_view line) override { log.emplace_back(line); }
  bool SysopInChat() const override { return sysop_in_chat; }
  bool CallerIsSysop() const override { return caller_is_sysop; }
  bool ChatLogExists() const override { return chat_log_exists; }
  void ShowChatLog() override { ++chat_log_shown; }

  // Row r of the screen, trailing blanks dropped.
  std::string Row(int r) const;
  // Every character written by WriteChar, a take-back (left, blank, left) as '\b'.
  std::string Keys() const;
  double Since(platform::MonoTime t) const { return platform::Seconds(clock_.Monotonic() - t).count(); }
  double Elapsed() const { return Since(start_); }

  Conversation* conversation = nullptr;
  EngineState* state = nullptr;
  bool sysop_in_chat = false;
  bool caller_is_sysop = false;
  bool chat_log_exists = false;
  int chat_log_shown = 0;
  std::vector<std::string> log;
  std::vector<double> write_times;  // seconds since the start, per WriteChar
  int key_steps = 0;
  int key_step_depth = 0;      // key steps running inside one another now
  int max_key_step_depth = 0;  // and the most there ever were
  std::vector<double> sleeps;       // lengths of the waits without key steps

 private:
  struct Event {
    platform::MonoTime at;
    bool is_line;
    std::string line;
    bool sysop_enters = false;
  };
  platform::FakeClock& clock_;
  platform::MonoTime start_;
  std::deque<Event> script_;
  std::array<std::string, 26> screen_;
  int row_ = 1, column_ = 1;
  std::string keys_;
};

struct Speeds {
  double s1 = 60, s2 = 3, s3 = 1, s4 = 0, s5 = 0, s6 = 0;
};

// The shortest and the longest a pause can be, in seconds.
struct PauseRange {
  double least = 0, most = 0;
};

// A reply's thinking pause at these speeds: two thirds of S2 seconds, up to
// half of S2 more, and the 0.01 s every pause has.
inline PauseRange ThinkingPause(const Speeds& s) {
  const double least = s.s2 * 2 / 3 + 0.01;
  return {least, least + s.s2 / 2};
}

// The pause before each typed character: a quarter of 15/S1 seconds, up to
// three quarters of that more, and the 0.01 s.
inline PauseRange CharacterPause(const Speeds& s) {
  const double base = 15 / s.s1 / 4;
  return {base + 0.01, base * 1.75 + 0.01};
}

// One chat on a base made by MakeBase(sections), with the given speeds; the
// caller is Mary on Acme Board, whose sysop is Sam, at 12:00.
struct Chat {
  explicit Chat(const std::map<int, std::string>& sections = {}, Speeds speeds = {},
                EngineFlavour flavour = EngineFlavour::Door(), std::uint64_t seed = 1,
                const std::string& key_lst = "h,j,j,j,j,j\n", ReplyNames names = {"Mary", "Acme Board", "Sam"});
  // The chat screen's loop until the session ends (returns its cause) or
  // `limit` of virtual time passes (returns nullopt).
  std::optional<EndCause> Run(platform::Seconds limit = 3600s);
  // A reply typed as the opening line is; the session's end as its cause.
  std::optional<EndCause> Type(const std::string& reply);

  platform::FakeClock clock;
  std::unique_ptr<ResponseBase> base;
  platform::Random random;
  EngineState state;
  FakeChatSurface surface;
  std::unique_ptr<Conversation> conversation;
};

}  // namespace gabblebox::engine::testing
