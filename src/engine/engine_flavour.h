#pragma once
// The few places where the console program's conversation differs from the
// door program's. One engine; these switches pick the behaviour.

#include <string>

#include "platform/clock.h"

namespace gabblebox::engine {

// Where the engine's words reach the chat log.
enum class ReplyLogging {
  kRowAtEndRow,        // door: every finished row, "COMPUTER: " or "SYSOP: "
  kReplyAtThinking,    // console: an empty line and "COMPUTER: " + the reply when its thinking pause begins
};

// What the hidden log-file request does after "Really? Ok, hold on...".
enum class LogFileAnswer {
  kShowToSysop,   // door: the chat log to a caller who is the sysop, then the end
  kPretendSent,   // console: "Ok, there you go. Enjoy!" and the chat goes on
};

struct EngineFlavour {
  int row_end_column = 79;         // a written character that brings the column here ends the row
  ReplyLogging reply_logging = ReplyLogging::kRowAtEndRow;
  std::string log_file_request = "I WANNA SEE THE LOGFILE";
  LogFileAnswer log_file_answer = LogFileAnswer::kShowToSysop;
  bool sysop_can_join = true;            // the sysop may break in (F10)
  bool activity_per_character = true;    // every typed character sets last activity
  bool count_busy_replies = true;        // the tenth busy reply ends the session
  platform::Seconds bye_while_typing_pause{0.25};

  static EngineFlavour Door() { return {}; }
  static EngineFlavour Console() {
    EngineFlavour f;
    f.row_end_column = 80;
    f.reply_logging = ReplyLogging::kReplyAtThinking;
    f.log_file_request = "I WANNA DOWNLOAD THE LOGFILE";
    f.log_file_answer = LogFileAnswer::kPretendSent;
    f.sysop_can_join = false;
    f.activity_per_character = false;
    f.count_busy_replies = false;
    f.bye_while_typing_pause = platform::Seconds(2);
    return f;
  }
};

}  // namespace gabblebox::engine
