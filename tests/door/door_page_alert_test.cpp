// The page command (NATTERPORT_PAGE_COMMAND): run on its own with the page's
// words as arguments, never through a shell, and never waited for. The
// command reports over a named pipe, since it runs in real time while the
// session runs in virtual time.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <utility>

#include "door/program_fixture.h"
#include "named_pipe.h"
#include "platform/files.h"

namespace gabblebox::door {
namespace {

// A page command that writes each of its arguments on a line of its own to `out`, then END.
std::string ArgumentRecorder(testing::ProgramFixture& f, const gabblebox::testing::NamedPipe& out) {
  const std::string command = f.dir.Write(
      "alert.sh", "#!/bin/sh\n{ for a in \"$@\"; do echo \"[$a]\"; done; echo END; } > " + out.path() + "\n");
  ::chmod(command.c_str(), 0755);
  return command;
}

TEST(DoorPageAlert, RunsThePageCommandWithItsArgumentsAsTheyAre) {
  testing::ProgramFixture f;
  const gabblebox::testing::NamedPipe out(f.dir.path() + "/alerts");
  DoorProgramOptions options;
  options.page_command = ArgumentRecorder(f, out);
  f.MakeProgram(std::move(options));
  f.CallerTypes(1, "1");
  f.CallerTypes(2, "it's \"urgent\" $(touch pwned) `id`\r");
  f.CallerTypes(40, "bye\r");
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_EQ(out.ReadAll(), "[1]\n[page]\n[John Doe]\n[it's \"urgent\" $(touch pwned) `id`]\nEND\n");
  EXPECT_FALSE(platform::PathExists(f.dir.path() + "/pwned"));
  EXPECT_FALSE(platform::PathExists("pwned"));
}

TEST(DoorPageAlert, WithAWebAddressTheNodesPageComesFifth) {
  struct Case {
    std::string url, fifth;  // empty fifth: four arguments
  };
  const Case cases[] = {
      {"", ""},
      {"https://bbs.example.org/sysop", "[https://bbs.example.org/sysop/node/1]\n"},
      {"https://bbs.example.org/sysop//", "[https://bbs.example.org/sysop/node/1]\n"},
      {"http://127.0.0.1:8023", "[http://127.0.0.1:8023/node/1]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    testing::ProgramFixture f;
    const gabblebox::testing::NamedPipe out(f.dir.path() + "/alerts");
    DoorProgramOptions options;
    options.page_command = ArgumentRecorder(f, out);
    options.web_url = c.url;
    f.MakeProgram(std::move(options));
    f.CallerTypes(1, "3");
    f.CallerTypes(2, "my title\r");
    EXPECT_EQ(f.Run(), "closed");
    EXPECT_EQ(out.ReadAll(), "[1]\n[feedback]\n[John Doe]\n[my title]\n" + c.fifth + "END\n");
  }
}

TEST(DoorPageAlert, AHangingOrMissingCommandChangesNothingForTheCaller) {
  for (const bool hangs : {true, false}) {
    testing::ProgramFixture f;
    // The hanging command says who it is, then becomes a long sleep.
    const gabblebox::testing::NamedPipe pid(f.dir.path() + "/pid");
    const std::string command =
        hangs ? f.dir.Write("hang.sh", "#!/bin/sh\necho $$ > " + pid.path() + "\nexec sleep 60\n") : "/no/such/program";
    ::chmod(command.c_str(), 0755);
    DoorProgramOptions options;
    options.page_command = command;
    f.MakeProgram(std::move(options));
    f.CallerTypes(1, "3");
    f.CallerTypes(2, "my title\r");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(f.Run(), "closed");
    // The whole session ran in virtual time: the door never waited for the command.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_NE(f.Log().find("attempted to give feedback"), std::string::npos);
    if (hangs) {
      const std::string said = pid.ReadAll();
      ASSERT_FALSE(said.empty()) << "the page command never ran";
      ::kill(std::stoi(said), SIGKILL);  // its own session, not our child: nothing to wait for
    }
  }
}

}  // namespace
}  // namespace gabblebox::door
