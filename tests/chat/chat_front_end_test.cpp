// The chat screen over a recording port: what each program's switches make
// of the caller's keys.

#include "chat/chat_front_end.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/pc_keys.h"
#include "engine/test_base.h"

namespace gabblebox::chat {
namespace {

using namespace std::chrono_literals;

// The keys are used up: the chat is stopped there.
struct OutOfKeys {};

// A port that hands out one scripted caller key per poll and keeps the log.
class RecordingPort final : public ChatPort {
 public:
  explicit RecordingPort(platform::FakeClock& clock) : clock_(clock) {}

  void ClearScreen(int) override {}
  void ShowScreenFile(const std::string&, int) override {}
  void Banner(std::string_view) override {}
  void WriteLine(std::string_view, int, bool) override {}
  void NewLine() override {}
  void Locate(int, int) override {}
  void Type(std::string_view, int) override {}
  void Rubout(int, int) override {}
  KeyPoll NextKey() override {
    if (keys.empty()) throw OutOfKeys{};
    KeyPoll poll{keys.front(), false};
    keys.pop_front();
    return poll;
  }
  void AwaitKeys(platform::MonoTime deadline) override { clock_.AdvanceTo(deadline); }
  void PauseUntil(platform::MonoTime deadline) override { clock_.AdvanceTo(deadline); }
  void AppendLog(std::initializer_list<std::string_view> lines) override { log.insert(log.end(), lines.begin(), lines.end()); }

  std::deque<std::string> keys;
  std::vector<std::string> log;

 private:
  platform::FakeClock& clock_;
};

struct Screen {
  explicit Screen(ChatFlavour flavour) : front_end(port, clock, random, flavour) {
    ChatFiles& files = front_end.files();
    files.base = engine::testing::ParseBase(engine::testing::MakeBase());
    files.state.emplace(*files.base);
  }
  engine::EngineState& state() { return *front_end.files().state; }
  // Runs the chat until the keys are used up, with the caller idle-prompted
  // twice already.
  void Run(std::deque<std::string> keys) {
    port.keys = std::move(keys);
    state().idle_prompts = 2;
    EXPECT_THROW(front_end.Run({{}, "Sam", "Acme Board", "Mary"}), OutOfKeys);
  }

  platform::FakeClock clock;
  platform::Random random{1};
  RecordingPort port{clock};
  ChatFrontEnd front_end;
};

TEST(ChatFrontEnd, EachProgramTypesLogsAndCountsTheCallersKeysItsOwnWay) {
  const struct {
    const char* program;
    ChatFlavour flavour;
    std::string logged;       // the line "a", a PC character, "b" as logged
    int idle_prompts_after_f1;  // a function key that types nothing
  } cases[] = {
      {"door", ChatFlavour::Door(), "Mary: a\x82" "b", 2},
      {"console", ChatFlavour::Console(), "USER: ab", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    Screen line(c.flavour);
    line.Run({"a", "\x82", "b", "\r"});
    ASSERT_GE(line.port.log.size(), 2u);
    EXPECT_EQ(line.port.log[1], c.logged);
    EXPECT_EQ(line.front_end.caller_window().row, engine::CallerWindow::kFirstRow + 1);

    Screen stray(c.flavour);
    stray.Run({platform::ExtendedKey(platform::scan::kF1)});
    EXPECT_EQ(stray.state().idle_prompts, c.idle_prompts_after_f1);
    EXPECT_EQ(stray.front_end.caller_window().column, 1);
  }
}

}  // namespace
}  // namespace gabblebox::chat
