#pragma once
// The door program over a door fixture: a remote ANSI caller on an
// in-memory line (or a local session), the sysop's scripted keyboard, a
// fake clock, and a scratch directory with the bundled talk.dat and
// key.lst, a fast speeds.dat and small screen files. A whole session runs in
// virtual time; the caller's typing is scheduled in seconds from the start.

#include <memory>
#include <string>
#include <vector>

#include "door/door_program.h"
#include "doorio/door_config.h"
#include "doorio/input_fixture.h"
#include "platform/random.h"
#include "temp_dir.h"

namespace gabblebox::door::testing {

// The door program's four configuration lines: password, unused, chat-log
// limit, banner fill.
inline constexpr const char* kProgramLines = "Secret\r\nx\r\n100000\r\n-\r\n";

struct ProgramFixture : doorio::testing::InputFixture {
  explicit ProgramFixture(const std::string& program_lines = kProgramLines, std::uint64_t seed = 7);

  // Runs the program until the door closes: "closed" after the close hook,
  // "exit N" for a DoorExit with status N; "stopped" at the first wait from
  // `seconds` after the start on, when StopAt was called, so that the test
  // looks at the screen in the middle of the session.
  std::string Run();
  // Makes the program again with `options` (its directory is the scratch
  // directory's), for a test that gives it what a board would.
  void MakeProgram(DoorProgramOptions options);
  void StopAt(double seconds);

  // The caller types `bytes` at `seconds` after the start.
  void CallerTypes(double seconds, const std::string& bytes);
  // The sysop presses `key` at `seconds` after the start.
  void SysopPresses(double seconds, const std::string& key);
  void MakeLocal();

  std::string Log() const { return dir.Read("chatlog.txt"); }
  // The chat log's lines after its header and session-start line.
  std::vector<std::string> LogEntries() const;
  // Some row of the local screen holds `text` anywhere in it.
  bool ScreenShows(const std::string& text) const;

  gabblebox::testing::TempDir dir;
  doorio::ConfigFile config;
  platform::Random random;
  std::unique_ptr<DoorProgram> program;
};

}  // namespace gabblebox::door::testing
