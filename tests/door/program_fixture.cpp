#include "door/program_fixture.h"

#include <chrono>

#include "bundled_data.h"
#include "doorio/door_exit.h"
#include "platform/files.h"

namespace gabblebox::door::testing {
namespace {

platform::MonoTime At(platform::MonoTime start, double seconds) {
  return start + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

struct StoppedForTest {};

}  // namespace

ProgramFixture::ProgramFixture(const std::string& program_lines, std::uint64_t seed)
    : config(program_lines), random(seed) {
  dir.Write("talk.dat", gabblebox::testing::BundledFile("talk.dat"));
  dir.Write("key.lst", gabblebox::testing::BundledFile("key.lst"));
  // About 100 words a minute, short pauses, no typos.
  dir.Write("speeds.dat", "100\r\n1\r\n1\r\n0\r\n0\r\n0\r\n");
  dir.Write("chat1.asc", "MENU ART\r\n\r\n");
  dir.Write("chat2.asc", "CHAT ART\r\n\r\n\r\n\r\n");
  door.config.sysop_full_name = "Sam Sysop";
  door.caller.page_bell = -1;
  // A local wait without a line sleeps in the scripted keyboard; the door's
  // own poll (no keyboard) jumps the clock to the deadline.
  door.hooks.poll = [this](doorio::Door&, std::span<platform::PollFd>, platform::MonoTime deadline) {
    clock.AdvanceTo(std::min(deadline, clock.Monotonic() + std::chrono::seconds(1)));
    return platform::PollEnd::kDeadline;
  };
  MakeProgram({});
}

void ProgramFixture::MakeProgram(DoorProgramOptions options) {
  options.directory = dir.path();
  // The screen file a shell saves the local screen to goes in the scratch
  // directory too: in the process's current directory, tests running side by
  // side would take each other's.
  options.shell.directory = dir.path();
  door.session.sysop_shell_directory = dir.path();
  program.reset();
  program = std::make_unique<DoorProgram>(door, config, random, std::move(options));
}

std::string ProgramFixture::Run() {
  try {
    program->Run();
  } catch (const StoppedForTest&) {
    return "stopped";
  } catch (const doorio::testing::ClosedForTest&) {
    return "closed";
  } catch (const doorio::DoorExit& exit) {
    return "exit " + std::to_string(exit.exit_status());
  }
}

void ProgramFixture::StopAt(double seconds) {
  door.hooks.about_to_wait = [this, at = At(start, seconds)](doorio::Door&) {
    if (clock.Monotonic() >= at) throw StoppedForTest{};
  };
}

std::vector<std::string> ProgramFixture::LogEntries() const {
  std::vector<std::string> lines;
  const std::string log = Log();
  std::size_t at = log.find("GABBLEBOX *****\r\n");
  at = at == std::string::npos ? 0 : at + 17;
  for (std::size_t end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(log.substr(at, end - at));
  }
  return lines;
}

void ProgramFixture::CallerTypes(double seconds, const std::string& bytes) {
  line.TypeAt(At(start, seconds), bytes);
}

void ProgramFixture::SysopPresses(double seconds, const std::string& key) {
  keyboard.Press(key, At(start, seconds));
}

void ProgramFixture::MakeLocal() { doorio::testing::DoorFixture::MakeLocal(); }

bool ProgramFixture::ScreenShows(const std::string& text) const {
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    if (RowTrimmed(row).find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace gabblebox::door::testing
