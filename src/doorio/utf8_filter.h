#pragma once
// The caller's terminal speaks UTF-8 (today's telnet and ssh clients), the
// door the PC character set: what the door sends is turned into UTF-8 and
// what the caller types back into PC characters (a character the PC set
// lacks is dropped; a character split across two reads is put together).
// A byte that neither starts nor continues a valid UTF-8 sequence is a PC
// character: some boards re-encode the door's output for each caller but
// pass a PC-charset caller's keys unchanged.
// A terminal of today takes a form feed as a line feed, so the door's clear
// screen (FF) goes out as ESC [ H ESC [ 2 J. Control bytes and escape
// sequences pass unchanged. `wire` is the next filter towards the caller
// (telnet), or none.

#include <string>
#include <string_view>

#include "platform/stream_line.h"

namespace gabblebox::doorio {

// The pure halves, for tests and fuzzing.
std::string Cp437ToUtf8(std::string_view pc_bytes);
// The same, appended to `out`.
void AppendCp437AsUtf8(std::string_view pc_bytes, std::string& out);
class Utf8Decoder {
 public:
  // Appends the PC characters of the complete UTF-8 characters so far, and
  // the bytes that are no UTF-8 as PC characters; an unfinished sequence
  // waits for the next call (the byte after it tells which it was).
  void Decode(std::string_view utf8, std::string& pc_bytes);

 private:
  std::string held_;       // the bytes of the sequence begun, lead byte first
  std::size_t length_ = 0;  // the whole sequence's length
};

class Utf8Filter final : public platform::StreamFilter {
 public:
  explicit Utf8Filter(platform::StreamFilter* wire = nullptr) : wire_(wire) {}
  std::string Greeting() override { return wire_ != nullptr ? wire_->Greeting() : std::string(); }
  void Outgoing(std::string_view bytes, std::string& wire) override;
  void Incoming(std::string_view wire, std::string& keys, std::string& to_peer) override;

 private:
  platform::StreamFilter* wire_;
  Utf8Decoder decoder_;
};

}  // namespace gabblebox::doorio
