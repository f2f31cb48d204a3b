#pragma once
// The telnet protocol on a DOOR32.SYS socket, by libtelnet: the options a
// door negotiates (the door echoes, no go-ahead, binary both ways so the PC
// character set passes unchanged, and the caller's window size asked for),
// commands and subnegotiations kept from the door's keys, 255 in the door's
// output escaped, and a carriage return followed by NUL or LF taken as one
// Enter.

#include <memory>
#include <string>
#include <string_view>

#include "platform/stream_line.h"

struct telnet_t;

namespace gabblebox::doorio {

class TelnetFilter final : public platform::StreamFilter {
 public:
  TelnetFilter();
  ~TelnetFilter() override;
  TelnetFilter(const TelnetFilter&) = delete;
  TelnetFilter& operator=(const TelnetFilter&) = delete;

  std::string Greeting() override;
  void SetTransfer(bool on) override { transfer_ = on; }
  void Outgoing(std::string_view bytes, std::string& wire) override;
  void Incoming(std::string_view wire, std::string& keys, std::string& to_peer) override;

  // The caller's window size when the client sent it (NAWS), else 0.
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  // For libtelnet's event handler.
  void OnData(std::string_view data);
  void OnSend(std::string_view bytes) { *send_ += bytes; }
  void OnWindowSize(std::string_view sub);

 private:
  telnet_t* telnet_ = nullptr;
  std::string* keys_ = nullptr;  // where OnData puts the keys of the present Incoming
  std::string* send_ = nullptr;  // where OnSend puts the wire bytes of the present call
  std::string scratch_;
  bool transfer_ = false;  // a file transfer: every byte is data
  bool after_cr_ = false;  // the last data byte was a CR: a NUL or LF after it is dropped
  int columns_ = 0;
  int rows_ = 0;
};

}  // namespace gabblebox::doorio
