#include "doorio/caller_report.h"

#include "platform/printable_text.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <type_traits>

#include "doorio/text_items.h"

namespace gabblebox::doorio {
namespace {

// Trailing blanks and NUL bytes removed, control bytes shown as \xNN so a
// drop file cannot drive the sysop's terminal.
std::string Text(std::string_view s) { return platform::PrintableText(TrimBlanksAndNuls(s)); }

// Plain decimal, never an exponent: whole numbers without a point, and a
// fraction with the fewest digits that give the stored value back in the
// field's own precision (a 32-bit real's 0.1 shows as 0.1).
template <typename Real>
std::string Number(Real v) {
  if (v == 0) v = 0;  // no "-0"
  char buffer[512];   // room for any double in fixed notation
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  return std::string(buffer, end.ptr);
}

}  // namespace

std::string CallerReport(const DoorConfig& config, const CallerRecord& c) {
  std::string out;
  auto text = [&](const char* name, std::string_view value) {
    out += name;
    out += ": ";
    out += Text(value);
    out += '\n';
  };
  auto number = [&](const char* name, auto value) {
    if constexpr (std::is_floating_point_v<decltype(value)>) {
      text(name, Number(value));
    } else {
      text(name, Number(static_cast<double>(value)));
    }
  };

  text("config_file", config.config_file);
  text("dropfile_path", config.dropfile_path);
  text("dropfile_type", DropFileTypeName(config.dropfile_type));
  text("board_name", config.board_name);
  text("sysop_first_name", config.sysop_first_name);
  text("sysop_last_name", config.sysop_last_name);
  text("sysop_full_name", config.sysop_full_name);
  text("irq_text", config.irq_text);
  text("address_text", config.address_text);
  number("locked_baud", config.locked_baud);
  number("network", config.network);
  number("stdio_line", config.stdio_line ? 1 : 0);
  number("raw_socket", config.raw_socket ? 1 : 0);
  number("utf8", config.utf8 ? 1 : 0);
  text("full_name", c.full_name);
  text("first_name", c.first_name);
  text("last_name", c.last_name);
  text("city", c.city.str());
  // A secret: only whether there is one.
  text("password", c.password.Trimmed().empty() ? "(empty)" : "(set)");
  text("data_phone", c.data_phone.str());
  text("home_phone", c.home_phone.str());
  text("last_date_on", c.last_date_on.str());
  text("expert", c.expert.str());
  text("protocol", c.protocol.str());
  number("security", c.security);
  number("times_on", c.times_on);
  number("page_length", c.page_length);
  number("uploads", c.uploads);
  number("downloads", c.downloads);
  text("conferences", c.conferences.str());
  number("conference", c.conference);
  number("downloaded_bytes", c.downloaded_bytes);
  number("download_limit", c.download_limit);
  text("time_on", c.time_on.str());
  number("user_record", c.user_record);
  number("baud_rate", c.baud_rate);
  number("connect_baud", c.connect_baud);
  number("port_number", c.port_number);
  text("port_name", c.port_name);
  number("graphics", c.graphics);
  number("data_bits", c.data_bits);
  number("node", c.node);
  number("minutes_allowed", c.minutes_allowed);
  number("page_bell", c.page_bell);
  number("caller_alarm", c.caller_alarm);
  number("display", c.display);
  number("printer", c.printer);
  number("sysop_next", c.sysop_next);
  number("sysop_exit", c.sysop_exit);
  number("caller_is_sysop", c.caller_is_sysop);
  number("comm_type", c.comm_type);
  number("comm_handle", static_cast<double>(c.comm_handle));
  text("board_software", c.board_software);
  text("handle", c.handle);
  return out;
}

}  // namespace gabblebox::doorio
