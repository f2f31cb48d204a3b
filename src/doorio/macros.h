#pragma once
// The macro words of door text ("@USER@", "@TIMELEFT@", ...): each word's
// value from the caller record, the configuration and the clock. "@BEEP@",
// "@CLS@", "@MORE@" and "@WAIT@" act instead of giving a value.

#include <string>
#include <string_view>

#include "doorio/door_context.h"

namespace gabblebox::doorio {

// The value of a macro word, both "@" included, compared exactly (so
// "@user@" is unknown). An unknown word is empty. Numbers are written with a
// leading blank, or a minus sign; fixed-width fields keep their full width.
// The acting words do their part here (a bell, a clear screen, a prompt) and
// give an empty text.
std::string ExpandMacro(Door& door, std::string_view word);

// mm-dd-yyyy of a date.
std::string DateText(const platform::WallTime& now);

}  // namespace gabblebox::doorio
