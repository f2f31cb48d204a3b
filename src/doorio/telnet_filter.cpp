#include "doorio/telnet_filter.h"

#include <libtelnet.h>

namespace gabblebox::doorio {
namespace {

// What the door does and asks for: it echoes, suppresses go-ahead and is
// binary both ways; the caller is asked to be binary and to say his window
// size. Everything else is refused.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
    {-1, 0, 0},
};

void Handler(telnet_t*, telnet_event_t* event, void* user) {
  auto& filter = *static_cast<TelnetFilter*>(user);
  switch (event->type) {
    case TELNET_EV_DATA: filter.OnData({event->data.buffer, event->data.size}); break;
    case TELNET_EV_SEND: filter.OnSend({event->data.buffer, event->data.size}); break;
    case TELNET_EV_SUBNEGOTIATION:
      if (event->sub.telopt == TELNET_TELOPT_NAWS) filter.OnWindowSize({event->sub.buffer, event->sub.size});
      break;
    default: break;  // commands, negotiation answers, warnings: none is a key
  }
}

}  // namespace

TelnetFilter::TelnetFilter() { telnet_ = telnet_init(kOptions, Handler, 0, this); }

TelnetFilter::~TelnetFilter() {
  if (telnet_ != nullptr) telnet_free(telnet_);
}

std::string TelnetFilter::Greeting() {
  std::string out;
  send_ = &out;
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_NAWS);
  send_ = &scratch_;
  return out;
}

void TelnetFilter::Outgoing(std::string_view bytes, std::string& wire) {
  // Without a 255 there is nothing for telnet to escape: the bytes go as they are.
  if (bytes.find('\xff') == std::string_view::npos) {
    wire += bytes;
    return;
  }
  send_ = &wire;
  telnet_send(telnet_, bytes.data(), bytes.size());  // doubles 255
  send_ = &scratch_;
}

void TelnetFilter::Incoming(std::string_view wire, std::string& keys, std::string& to_peer) {
  keys_ = &keys;
  send_ = &to_peer;
  telnet_recv(telnet_, wire.data(), wire.size());
  keys_ = nullptr;
  send_ = &scratch_;
}

void TelnetFilter::OnData(std::string_view data) {
  if (keys_ == nullptr) return;
  if (transfer_) {
    *keys_ += data;
    after_cr_ = false;
    return;
  }
  for (const char c : data) {
    // CR NUL and CR LF are one Enter, however the client ends a line.
    if (after_cr_ && (c == '\0' || c == '\n')) {
      after_cr_ = false;
      continue;
    }
    after_cr_ = c == '\r';
    *keys_ += c;
  }
}

void TelnetFilter::OnWindowSize(std::string_view sub) {
  if (sub.size() != 4) return;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sub[i]); };
  columns_ = byte(0) << 8 | byte(1);
  rows_ = byte(2) << 8 | byte(3);
}

}  // namespace gabblebox::doorio
