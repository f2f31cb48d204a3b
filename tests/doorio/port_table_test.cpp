#include "doorio/port_table.h"

#include <gtest/gtest.h>

#include "platform/serial_codes.h"

namespace gabblebox::doorio {
namespace {

TEST(PortTable, StandardAndPs2Layouts) {
  PortTable table;
  const PortEntry standard[] = {{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3},
                                {0x3F8, 4}, {0x2F8, 4}, {0x3E8, 4}, {0x2E8, 4}};
  for (int port = 1; port <= 16; ++port) {
    EXPECT_EQ(table.ReadPortAddress(port), (port <= 8 ? standard[port - 1] : PortEntry{0x3F8, 4}))
        << port;
  }
  table.UsePs2Layout();
  const PortEntry ps2[] = {{0x3F8, 4},  {0x2F8, 3},  {0x3220, 3}, {0x3228, 3},
                           {0x4220, 3}, {0x4228, 3}, {0x5220, 3}, {0x5228, 3}};
  for (int port = 1; port <= 16; ++port) {
    EXPECT_EQ(table.ReadPortAddress(port), (port <= 8 ? ps2[port - 1] : PortEntry{0x3F8, 3})) << port;
  }
}

TEST(PortTable, SetPortAddressChecksPortThenIrq) {
  PortTable table;
  EXPECT_EQ(table.SetPortAddress(0, 0x2E8, 5), platform::kSerialBadPort);
  EXPECT_EQ(table.SetPortAddress(17, 0x2E8, 5), platform::kSerialBadPort);
  EXPECT_EQ(table.SetPortAddress(17, 0x2E8, 16), platform::kSerialBadPort);
  EXPECT_EQ(table.SetPortAddress(2, 0x2E8, 16), platform::kSerialBadIrq);
  EXPECT_EQ(table.ReadPortAddress(2), (PortEntry{0x2F8, 3}));
  EXPECT_EQ(table.SetPortAddress(16, 0x2E8, 15), platform::kSerialOk);
  EXPECT_EQ(table.ReadPortAddress(16), (PortEntry{0x2E8, 15}));
  EXPECT_FALSE(table.ReadPortAddress(0));
}

TEST(PortOptions, NumbersFromTheOptionWords) {
  EXPECT_EQ(IrqFromOption("IRQ=5"), 5);
  EXPECT_EQ(IrqFromOption("XIRQ=11Y"), 11);  // found inside a longer word
  EXPECT_EQ(IrqFromOption("IRQ="), 0);
  EXPECT_EQ(AddressFromOption("ADDR=&H2E8"), 0x2E8);
  EXPECT_EQ(AddressFromOption("addr=&h3f8"), 0x3F8);
  EXPECT_EQ(AddressFromOption("ADDR=&HZ"), 0);
}

TEST(PortOptions, BothNumbersAreNeededToChangeTheEntry) {
  PortTable table;
  EXPECT_EQ(ApplyPortOptions(table, 2, "IRQ=5", ""), platform::kSerialOk);
  EXPECT_EQ(ApplyPortOptions(table, 2, "", "ADDR=&H3E8"), platform::kSerialOk);
  EXPECT_EQ(ApplyPortOptions(table, 2, "IRQ=0", "ADDR=&H3E8"), platform::kSerialOk);
  EXPECT_EQ(table.ReadPortAddress(2), (PortEntry{0x2F8, 3}));
  EXPECT_EQ(ApplyPortOptions(table, 2, "IRQ=5", "ADDR=&H3E8"), platform::kSerialOk);
  EXPECT_EQ(table.ReadPortAddress(2), (PortEntry{0x3E8, 5}));
  EXPECT_EQ(ApplyPortOptions(table, 2, "IRQ=16", "ADDR=&H3E8"), platform::kSerialBadIrq);
  EXPECT_EQ(ApplyPortOptions(table, 0, "IRQ=5", "ADDR=&H3E8"), platform::kSerialBadPort);
}

}  // namespace
}  // namespace gabblebox::doorio
