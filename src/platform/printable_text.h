#pragma once
// Text from a file shown to the sysop (in a message, in doorcheck's report)
// with its control bytes, and the C1 range that some terminals obey, written
// as \xNN, so that nothing a file holds can drive the sysop's terminal.

#include <string>
#include <string_view>

namespace gabblebox::platform {

std::string PrintableText(std::string_view text);

}  // namespace gabblebox::platform
