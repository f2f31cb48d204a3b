#pragma once
// The serial driver's port table: ports 1-16, each with the base address and
// IRQ of its UART. On Linux a port is reached through its device file, so the
// table only answers what was asked of it; changing an entry changes nothing
// else.

#include <array>
#include <optional>
#include <string_view>

namespace gabblebox::doorio {

struct PortEntry {
  int base = 0;
  int irq = 0;
  bool operator==(const PortEntry&) const = default;
};

class PortTable {
 public:
  static constexpr int kPorts = 16;

  PortTable();  // the standard layout

  // Ports 3-8 at 3220h, 3228h, 4220h, 4228h, 5220h, 5228h; ports 2-16 on IRQ 3.
  void UsePs2Layout();

  // kSerialBadPort for a port outside 1-16, kSerialBadIrq for an IRQ outside 0-15.
  int SetPortAddress(int port, int base, int irq);
  std::optional<PortEntry> ReadPortAddress(int port) const;

 private:
  std::array<PortEntry, kPorts> entries_;
};

// The number in an "IRQ=" option word ("IRQ=5" gives 5) and the hexadecimal
// number in an "ADDR=&H" word ("ADDR=&H2E8" gives 2E8h). The digits are read
// up to the first one that does not belong; none gives 0.
int IrqFromOption(std::string_view irq_text);
int AddressFromOption(std::string_view address_text);

// The IRQ and address options for the port in use: when both give a non-zero
// number they replace the port's entry. The code of SetPortAddress, or
// kSerialOk when the options leave the entry alone.
int ApplyPortOptions(PortTable& table, int port, std::string_view irq_text,
                     std::string_view address_text);

}  // namespace gabblebox::doorio
