#pragma once
// RBBS's DORINFOx.DEF: the reader takes the file's bytes, the writer the old bytes
// and the record and gives the new file. A short file reads as if its missing
// lines were empty. The writer changes only the lines whose values the session
// changed; every other line, and the file's line ends, go back byte for byte.

#include <string>
#include <string_view>

#include "doorio/caller_record.h"

namespace gabblebox::doorio {

void ReadDorInfo(std::string_view bytes, CallerRecord& caller);
std::string WriteDorInfo(std::string_view old_bytes, const CallerRecord& caller);

}  // namespace gabblebox::doorio
