// Opening the caller's line from the drop file's port and rate and the
// command line's options, on a pty named as COM2, and the errors' texts.

#include "doorio/serial_line_opener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "doorio/caller_record.h"
#include "doorio/door_config.h"
#include "doorio/door_exit.h"
#include "doorio/test_support.h"
#include "pty_pair.h"

namespace gabblebox::doorio {
namespace {

using testing::RecordingConsole;

class LineOpenerOnPty : public ::testing::Test {
 protected:
  PortDriver Driver() const {
    return PortDriver([slave = pty_.SlavePath()](const std::string& name) -> std::optional<std::string> {
      if (name == "NATTERPORT_COM2") return slave;
      if (name == "NATTERPORT_COM9") return "/nonexistent/tty";
      return std::nullopt;
    });
  }

  platform::PtyPair pty_;
};

TEST_F(LineOpenerOnPty, OpensThePortWithTheLockedRateAndClearToSend) {
  PortDriver driver = Driver();
  RecordingConsole console;
  SerialLineOpener opener(driver, console);
  DoorConfig config;
  config.locked_baud = 38400;
  config.irq_text = "IRQ=5";  // without ADDR=&H the entry stays as it is
  CallerRecord caller;
  caller.port_number = 2;
  caller.baud_rate = 14400;
  caller.data_bits = 7;
  opener.OpenLine(config, caller);
  EXPECT_TRUE(console.written.empty());
  ASSERT_TRUE(driver.Line().IsOpen());
  EXPECT_EQ(driver.Line().Settings(), (platform::LineSettings{38400, 2, 1, 7}));
  EXPECT_TRUE(driver.Line().ClearToSend());
  EXPECT_EQ(caller.baud_rate, 38400);
  EXPECT_EQ(driver.Table().ReadPortAddress(2), (PortEntry{0x2F8, 3}));
}

TEST_F(LineOpenerOnPty, FailuresShowTheirTextInLightRedAndEndWithStatusOne) {
  struct Case {
    const char* name;
    float port;
    int baud;
    int locked;
    const char* irq;
    const char* address;
    const char* text;
  };
  const Case cases[] = {
      {"locked 57600", 2, 2400, 57600, "", "", "Error -2 opening comm port"},
      {"76800 from the drop file", 2, 76800, 0, "", "", "Error -2 opening comm port"},
      {"no device for the port", 9, 2400, 0, "", "", "Error -1 opening comm port"},
      {"no port at all", 0, 2400, 0, "", "", "Error -1 opening comm port"},
      {"IRQ above 15", 2, 2400, 0, "IRQ=16", "ADDR=&H2E8", "Not able to set new IRQ and Address"},
      {"port outside the table", 17, 2400, 0, "IRQ=5", "ADDR=&H2E8",
       "Not able to set new IRQ and Address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PortDriver driver = Driver();
    RecordingConsole console;
    SerialLineOpener opener(driver, console);
    DoorConfig config;
    config.locked_baud = c.locked;
    config.irq_text = c.irq;
    config.address_text = c.address;
    CallerRecord caller;
    caller.port_number = c.port;
    caller.baud_rate = c.baud;
    caller.data_bits = 8;
    try {
      opener.OpenLine(config, caller);
      ADD_FAILURE() << "opened";
    } catch (const DoorExit& e) {
      EXPECT_EQ(e.exit_status(), 1);
    }
    ASSERT_EQ(console.written.size(), 1u);
    EXPECT_EQ(console.written[0], (RecordingConsole::Written{c.text, kLightRed, true}));
    EXPECT_FALSE(driver.Line().IsOpen());
  }
}

TEST_F(LineOpenerOnPty, TheAddressOptionsChangeTheTableEntryOnly) {
  PortDriver driver = Driver();
  RecordingConsole console;
  SerialLineOpener opener(driver, console);
  DoorConfig config;
  config.irq_text = "IRQ=5";
  config.address_text = "ADDR=&H2E8";
  config.ps2_ports = true;
  CallerRecord caller;
  caller.port_number = 2;
  caller.baud_rate = 2400;
  caller.data_bits = 8;
  opener.OpenLine(config, caller);
  EXPECT_EQ(driver.Table().ReadPortAddress(2), (PortEntry{0x2E8, 5}));
  EXPECT_EQ(driver.Table().ReadPortAddress(3), (PortEntry{0x3220, 3}));  // the PS/2 layout
  EXPECT_TRUE(driver.Line().IsOpen());
}

}  // namespace
}  // namespace gabblebox::doorio
