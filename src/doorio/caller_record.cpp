#include "doorio/caller_record.h"

namespace gabblebox::doorio {

void SplitFullName(CallerRecord& caller, const std::string& last_without_blank) {
  const auto blank = caller.full_name.find(' ');
  if (blank == std::string::npos) {
    caller.first_name = caller.full_name;
    caller.last_name = last_without_blank;
    return;
  }
  caller.first_name = caller.full_name.substr(0, blank);
  caller.last_name = caller.full_name.substr(blank + 1);
}

}  // namespace gabblebox::doorio
