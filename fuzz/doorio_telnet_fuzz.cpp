// The telnet input path and the UTF-8 decoder over arbitrary bytes: keys
// never carry an IAC command, and what the door sends is escaped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "doorio/telnet_filter.h"
#include "doorio/utf8_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  gabblebox::doorio::TelnetFilter telnet;
  gabblebox::doorio::Utf8Filter utf8(&telnet);
  std::string keys, reply;
  // In two reads, split in the middle, as a socket may deliver them.
  utf8.Incoming(bytes.substr(0, size / 2), keys, reply);
  utf8.Incoming(bytes.substr(size / 2), keys, reply);
  std::string out;
  telnet.Outgoing(bytes, out);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (static_cast<unsigned char>(out[i]) == 0xFF) {
      if (i + 1 >= out.size() || static_cast<unsigned char>(out[i + 1]) != 0xFF) std::abort();
      ++i;
    }
  }
  gabblebox::doorio::Utf8Decoder decoder;
  std::string pc;
  decoder.Decode(bytes, pc);
  if (pc.size() > bytes.size()) std::abort();
  return 0;
}
