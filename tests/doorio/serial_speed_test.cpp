#include "doorio/serial_speed.h"

#include <gtest/gtest.h>

#include "platform/serial_codes.h"

namespace gabblebox::doorio {
namespace {

TEST(SpeedCodes, BaudRateToCodeToDriver) {
  struct Case {
    long baud;
    int code;
    int bits_per_second;  // 0: the driver refuses the code
  };
  const Case cases[] = {
      {50, 50, 50},          {134, 134, 134},         {2000, 2000, 2000},   {2400, 2400, 2400},
      {14400, 14400, 14400}, {19200, 19200, 19200},   {38400, -384, 38400}, {57600, 57600, 0},
      {76800, -768, 0},      {115200, -1152, 115200}, {0, 0, 0},            {28800, 28800, 0},
      {3000000, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpeedCodeForBaud(c.baud), c.code) << c.baud;
    EXPECT_EQ(BitsPerSecondForSpeedCode(c.code).value_or(0), c.bits_per_second) << c.baud;
  }
  // -576 is an accepted code although no baud rate maps to it.
  EXPECT_EQ(BitsPerSecondForSpeedCode(-576), 57600);
  for (int code : kAcceptedSpeedCodes) EXPECT_TRUE(BitsPerSecondForSpeedCode(code)) << code;
}

TEST(SpeedCodes, LockedRateAndDataBitsGiveThePortSettings) {
  EXPECT_EQ(PortSettingsFor(2400, 0, 8), (PortSettings{2400, 0, 1, 8}));
  EXPECT_EQ(PortSettingsFor(2400, 38400, 8), (PortSettings{-384, 0, 1, 8}));
  EXPECT_EQ(PortSettingsFor(9600, 0, 7), (PortSettings{9600, 2, 1, 7}));
  // A locked rate of 57600 is refused: "Error -2 opening comm port".
  EXPECT_EQ(CheckPortSettings(PortSettingsFor(19200, 57600, 8)), platform::kSerialBadSpeed);
  EXPECT_EQ(LineSettingsFor(PortSettingsFor(2400, 115200, 7)),
            (platform::LineSettings{115200, 2, 1, 7}));
}

TEST(SpeedCodes, CheckOrderSpeedParityStopData) {
  struct Case {
    PortSettings s;
    int code;
  };
  const Case cases[] = {
      {{2400, 0, 1, 8}, platform::kSerialOk},          {{-1152, 4, 2, 5}, platform::kSerialOk},
      {{57600, 9, 9, 9}, platform::kSerialBadSpeed},   {{2400, 5, 9, 9}, platform::kSerialBadParity},
      {{2400, 4, 0, 9}, platform::kSerialBadStopBits}, {{2400, 4, 3, 8}, platform::kSerialBadStopBits},
      {{2400, 0, 2, 4}, platform::kSerialBadDataBits}, {{2400, 0, 1, 9}, platform::kSerialBadDataBits},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckPortSettings(c.s), c.code) << c.s.speed_code;
}

}  // namespace
}  // namespace gabblebox::doorio
