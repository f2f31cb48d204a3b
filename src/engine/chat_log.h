#pragma once
// chatlog.txt, the sysop's record of every session: opened for appending at
// start-up with its header and size limit, then appended to entry by entry.
// Each entry is one write of whole CR LF lines, so entries of two nodes
// sharing the log never mix and an entry is on disk once Append returns.

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/append_file.h"
#include "platform/clock.h"

namespace gabblebox::engine {

class ChatLog {
 public:
  // Opens the log at `path`, creating it. A log whose size has reached
  // `limit` bytes is copied whole to OldLogPath (replacing the copy made the
  // time before) and begun afresh: emptied in place, under a lock, so that a
  // node appending to it at that moment waits and then keeps writing into the
  // same file. A new or empty log gets the three header lines. Failure when
  // the log cannot be opened for appending.
  ChatLog(const std::string& path, double limit);

  // One entry of one or more lines, each ended by CR LF.
  void Append(std::initializer_list<std::string_view> lines);
  void Append(std::string_view line) { Append({line}); }

  const std::string& path() const { return file_.path(); }

 private:
  platform::AppendFile file_;
};

// Where the log's previous generation is kept: chatlog.txt's is chatlog.old,
// beside it.
std::string OldLogPath(const std::string& path);

// The numeric value of a setting's text, as the configuration lines are
// read: leading blanks, then a number; 0 when the text does not start with one.
double NumericValue(std::string_view text);

// "hh:mm:ss" and "mm-dd-yyyy" of a time of day, as the log writes them.
std::string LogTime(const platform::WallTime& now);
std::string LogDate(const platform::WallTime& now);

// The session-start entry's middle line.
std::string SessionStartLine(const platform::WallTime& now);

// The termination entry: "((((( " + who + " TERMINATED FROM GABBLEBOX AT " +
// hh:mm:ss, then ", " + the reason when the session did not end the ordinary
// way (the caller hung up, a signal, ...), then `close` (" )))))" for the
// door; the console writes its own without the blank).
std::string TerminationLine(std::string_view who, const platform::WallTime& now, std::string_view reason,
                            std::string_view close = " )))))");

}  // namespace gabblebox::engine
