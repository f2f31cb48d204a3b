#include "doorio/dropfile.h"

#include "doorio/dropfile_callinfo.h"
#include "doorio/dropfile_doorsys.h"
#include "doorio/dropfile_door32.h"
#include "doorio/dropfile_dorinfo.h"
#include "doorio/dropfile_pcboard.h"
#include "doorio/time_left.h"
#include "platform/files.h"

namespace gabblebox::doorio {

void ReadDropFileBytes(DropFileType type, std::string_view bytes, CallerRecord& caller) {
  switch (type) {
    case DropFileType::kPcb14: ReadPcBoard14(bytes, caller); break;
    case DropFileType::kPcb121: ReadPcBoard12(bytes, 1, caller); break;
    case DropFileType::kPcb122: ReadPcBoard12(bytes, 2, caller); break;
    case DropFileType::kDoorSys: ReadDoorSys(bytes, caller); break;
    case DropFileType::kWildcat: ReadCallInfo(bytes, caller); break;
    case DropFileType::kRbbs: ReadDorInfo(bytes, caller); break;
    case DropFileType::kDoor32: ReadDoor32(bytes, caller); break;
    case DropFileType::kLocal: break;
  }
}

std::optional<std::string> DropFileBytesToWrite(DropFileType type, std::string_view old_bytes,
                                                const CallerRecord& caller) {
  switch (type) {
    case DropFileType::kPcb14: return WritePcBoard14(old_bytes, caller);
    case DropFileType::kPcb121:
    case DropFileType::kPcb122: return WritePcBoard12(old_bytes, caller);
    case DropFileType::kDoorSys: return WriteDoorSys(old_bytes, caller);
    case DropFileType::kWildcat: return WriteCallInfo(old_bytes, caller);
    case DropFileType::kRbbs: return WriteDorInfo(old_bytes, caller);
    case DropFileType::kDoor32:  // boards do not read DOOR32.SYS back
    case DropFileType::kLocal: break;
  }
  return std::nullopt;
}

bool CallerIsSysop(const CallerRecord& caller, const DoorConfig& config) {
  return caller.first_name == "Sysop" || caller.full_name == config.sysop_full_name;
}

void StartCallerClock(const DoorConfig& config, const platform::WallTime& now,
                      CallerRecord& caller) {
  caller.end_minute = static_cast<float>(now.MinuteOfDay()) + caller.minutes_allowed;
  caller.minutes_left = DoorTimeLeft(caller, now);
  caller.time_entered = ClockText(now);
  caller.caller_is_sysop = CallerIsSysop(caller, config) ? 1 : 0;
}

void WriteDropFileBack(const DoorConfig& config, const CallerRecord& caller) {
  if (config.dropfile_type == DropFileType::kLocal) return;
  const auto old_bytes = platform::ReadWholeFile(config.dropfile_path);
  if (!old_bytes) return;
  const auto bytes = DropFileBytesToWrite(config.dropfile_type, *old_bytes, caller);
  if (bytes) platform::WriteFileAtomically(config.dropfile_path, *bytes);
}

}  // namespace gabblebox::doorio
