#pragma once
// The codes a reply of the response base may hold for the people and the
// time of the chat, put in before the reply is typed:
//   {CALLER}   the caller's first name
//   {BOARD}    the board's name
//   {SYSOP}    the sysop's first name
//   {DAYPART}  "morning" (05:00 to 11:59), "afternoon" (12:00 to 17:59),
//              "evening" (18:00 to 21:59) or "night" (22:00 to 04:59), by
//              the local time of day when the reply is typed
// Codes are written in capitals exactly so; anything else between braces is
// typed as it stands, and "{{" types one "{" (the caller's own text inside a
// reply is written so, and never turns into a name). A name is typed as it
// is: its characters are never read as reply markers ("~", "@", "|", ";").

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace gabblebox::engine {

struct ReplyNames {
  std::string caller = "friend";    // first name
  std::string board = "the board";
  std::string sysop = "the sysop";  // first name
};

// The names as the door and the console have them: the caller's and the
// sysop's first word, name-cased ("MARY JONES" gives "Mary"), the board's
// name as written without blanks around it. A name that is empty keeps the
// stand-in above ("friend", "the board", "the sysop").
ReplyNames MakeReplyNames(std::string_view caller_name, std::string_view board_name,
                          std::string_view sysop_first_name);

// "morning", "afternoon", "evening" or "night" for an hour 0..23.
std::string_view DayPart(int hour);

// The reply with every code replaced. `literal`, when given, gets one flag
// per character of the result: set for the characters that came from a name
// or from "{{".
std::string SubstituteReplyCodes(std::string_view reply, const ReplyNames& names, const platform::WallTime& now,
                                 std::vector<bool>* literal = nullptr);

// Text written into a reply so that it is typed as it stands: every "{"
// doubled.
std::string WithoutReplyCodes(std::string_view text);

// The "{...}" of `item` that are no code (for talkcheck), each as written.
std::vector<std::string> UnknownReplyCodes(std::string_view item);

}  // namespace gabblebox::engine
