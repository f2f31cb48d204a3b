#include "doorio/port_table.h"

#include <cctype>

#include "platform/serial_codes.h"

namespace gabblebox::doorio {
namespace {

bool InRange(int port) { return port >= 1 && port <= PortTable::kPorts; }

// What follows the first occurrence of the option's name (any case), or the
// whole text when the name is not in it.
std::string_view AfterName(std::string_view text, std::string_view name) {
  for (std::size_t i = 0; i + name.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t j = 0; j < name.size() && same; ++j) {
      same = std::toupper(static_cast<unsigned char>(text[i + j])) == name[j];
    }
    if (same) return text.substr(i + name.size());
  }
  return text;
}

int LeadingNumber(std::string_view digits, int base) {
  long value = 0;
  for (char c : digits) {
    const int d = std::isdigit(static_cast<unsigned char>(c))   ? c - '0'
                  : base == 16 && std::isxdigit(static_cast<unsigned char>(c))
                      ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                      : -1;
    if (d < 0) break;
    value = value * base + d;
    if (value > 0xFFFFF) break;  // far beyond any port address
  }
  return static_cast<int>(value);
}

}  // namespace

PortTable::PortTable() {
  static constexpr PortEntry kStandard[8] = {{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3},
                                             {0x3F8, 4}, {0x2F8, 4}, {0x3E8, 4}, {0x2E8, 4}};
  for (int i = 0; i < kPorts; ++i) entries_[i] = i < 8 ? kStandard[i] : PortEntry{0x3F8, 4};
}

void PortTable::UsePs2Layout() {
  static constexpr int kPs2Bases[6] = {0x3220, 0x3228, 0x4220, 0x4228, 0x5220, 0x5228};
  for (int i = 0; i < 6; ++i) entries_[2 + i].base = kPs2Bases[i];
  for (int i = 1; i < kPorts; ++i) entries_[i].irq = 3;
}

int PortTable::SetPortAddress(int port, int base, int irq) {
  if (!InRange(port)) return platform::kSerialBadPort;
  if (irq < 0 || irq > 15) return platform::kSerialBadIrq;
  entries_[port - 1] = {base, irq};
  return platform::kSerialOk;
}

std::optional<PortEntry> PortTable::ReadPortAddress(int port) const {
  if (!InRange(port)) return std::nullopt;
  return entries_[port - 1];
}

int IrqFromOption(std::string_view irq_text) { return LeadingNumber(AfterName(irq_text, "IRQ="), 10); }

int AddressFromOption(std::string_view address_text) {
  return LeadingNumber(AfterName(address_text, "ADDR=&H"), 16);
}

int ApplyPortOptions(PortTable& table, int port, std::string_view irq_text,
                     std::string_view address_text) {
  const int irq = irq_text.empty() ? 0 : IrqFromOption(irq_text);
  const int base = address_text.empty() ? 0 : AddressFromOption(address_text);
  if (irq == 0 || base == 0) return platform::kSerialOk;
  return table.SetPortAddress(port, base, irq);
}

}  // namespace gabblebox::doorio
