#include "doorio/port_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/serial_codes.h"
#include "pty_pair.h"

namespace gabblebox::doorio {
namespace {

// A pty whose slave the environment names as COM2.
class PortDriverOnPty : public ::testing::Test {
 protected:
  platform::EnvironmentLookup Environment() const {
    return [slave = pty_.SlavePath()](const std::string& name) -> std::optional<std::string> {
      if (name == "NATTERPORT_COM2") return slave;
      if (name == "NATTERPORT_COM3") return "/nonexistent/tty";
      return std::nullopt;
    };
  }

  platform::PtyPair pty_;
};

TEST_F(PortDriverOnPty, OpensTheNamedDeviceWithTheCodesSettings) {
  PortDriver driver(Environment());
  ASSERT_EQ(driver.Open(2, PortSettingsFor(38400, 0, 7)), platform::kSerialOk);
  EXPECT_EQ(driver.Port(), 2);
  EXPECT_EQ(driver.Settings(), (PortSettings{-384, 2, 1, 7}));
  EXPECT_EQ(driver.Line().Path(), pty_.SlavePath());
  EXPECT_EQ(driver.Line().Settings(), (platform::LineSettings{38400, 2, 1, 7}));
  EXPECT_TRUE(driver.Line().Carrier());
  driver.Close();
  EXPECT_FALSE(driver.Line().IsOpen());
  EXPECT_EQ(driver.Reopen(), platform::kSerialOk);
}

TEST_F(PortDriverOnPty, OpenErrorsAndTheirText) {
  PortDriver driver(Environment());
  EXPECT_EQ(driver.Open(0, {}), platform::kSerialBadPort);
  EXPECT_EQ(driver.Open(17, {}), platform::kSerialBadPort);
  // The speed is refused before the device is looked at.
  EXPECT_EQ(driver.Open(3, PortSettingsFor(57600, 0, 8)), platform::kSerialBadSpeed);
  EXPECT_EQ(driver.Open(3, {2400, 0, 1, 8}), platform::kSerialBadPort);  // no such device
  EXPECT_EQ(driver.Open(2, {2400, 0, 1, 9}), platform::kSerialBadDataBits);
  EXPECT_FALSE(driver.Line().IsOpen());
  EXPECT_EQ(OpenErrorText(-2), "Error -2 opening comm port");
}

}  // namespace
}  // namespace gabblebox::doorio
