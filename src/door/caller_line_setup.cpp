#include "door/caller_line_setup.h"

#include <unistd.h>

#include <cstdlib>

#include "doorio/door_config.h"
#include "doorio/door_exit.h"
#include "doorio/dropfile.h"
#include "doorio/dropfile_door32.h"
#include "doorio/pc_colours.h"
#include "doorio/telnet_filter.h"
#include "doorio/text_items.h"
#include "doorio/utf8_filter.h"
#include "platform/files.h"
#include "platform/terminal_device.h"
#include "platform/unix_socket.h"

namespace gabblebox::door {

platform::EnvironmentLookup PortEnvironment::Lookup() {
  return [this](const std::string& name) -> std::optional<std::string> {
    if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
    return std::nullopt;
  };
}

CallerLineSetup::CallerLineSetup(doorio::PortDriver& driver, PortEnvironment& ports, doorio::LocalConsole& console)
    : ports_(ports), console_(console), serial_(driver, console), serial_remote_(driver.Line()) {}

CallerLineSetup::~CallerLineSetup() {
  // The line first (its last output, the descriptors' mode), then the terminal mode.
  stream_remote_.reset();
  stream_.reset();
  raw_.reset();
}

doorio::RemoteLine* CallerLineSetup::Line() {
  if (stream_remote_) return stream_remote_.get();
  return &serial_remote_;
}

void CallerLineSetup::Refuse(const std::string& message) {
  console_.Write(message, doorio::kLightRed, true);
  throw doorio::DoorExit(doorio::kExitPortError, message);
}

void CallerLineSetup::OpenStream(int in_fd, int out_fd, bool telnet, bool utf8) {
  platform::StreamFilter* wire = nullptr;
  if (telnet) {
    telnet_ = std::make_unique<doorio::TelnetFilter>();
    wire = telnet_.get();
  }
  platform::StreamFilter* filter = wire;
  if (utf8) {
    utf8_ = std::make_unique<doorio::Utf8Filter>(wire);
    filter = utf8_.get();
  }
  stream_ = std::make_unique<platform::StreamLine>(in_fd, out_fd, filter);
  stream_->SetTransferFilter(wire);
  stream_remote_ = std::make_unique<doorio::StreamRemoteLine>(*stream_);
}

void CallerLineSetup::OpenLine(const doorio::DoorConfig& config, doorio::CallerRecord& caller) {
  const bool door32 = config.dropfile_type == doorio::DropFileType::kDoor32;
  if (config.stdio_line || (door32 && doorio::Door32OnStandardIo(caller))) {
    // The caller on our standard input and output, through a board or a pty
    // bridge that does any telnet itself. A terminal is put in raw mode and
    // given back as it was at the end.
    raw_.emplace(STDIN_FILENO);
    raw_->SetRaw();
    OpenStream(STDIN_FILENO, STDOUT_FILENO, false, config.utf8);
    return;
  }
  if (door32 && caller.comm_type == doorio::kCommTelnet) {
    const int fd = static_cast<int>(caller.comm_handle);
    if (caller.comm_handle < 0 || !platform::IsSocket(fd)) {
      Refuse("DOOR32.SYS names socket " + std::to_string(caller.comm_handle) +
             ", which is not an open socket of this door");
    }
    OpenStream(fd, fd, !config.raw_socket, config.utf8);
    return;
  }
  if (door32 && caller.comm_type == doorio::kCommSerial) {
    const int fd = static_cast<int>(caller.comm_handle);
    if (caller.comm_handle < 0 || !platform::IsTerminal(fd)) {
      Refuse("DOOR32.SYS names serial handle " + std::to_string(caller.comm_handle) +
             ", which is not an open serial line of this door");
    }
    // The handle's device opened afresh, with the serial line's settings.
    caller.port_number = 1;
    ports_.Set("NATTERPORT_COM1", "/proc/self/fd/" + std::to_string(fd));
  }
  serial_.OpenLine(config, caller);
}

CallerPlace FindCallerPlace(const std::string& command_tail, const platform::EnvironmentLookup& environment) {
  CallerPlace place;
  const doorio::CommandTail tail = doorio::ParseCommandTail(command_tail);
  if (tail.stdio_line) {
    place.standard_io = true;
    return place;
  }
  const auto config = platform::ReadWholeFile(platform::FileInAnyCase(tail.config_path));
  if (!config) return place;
  const std::string dropfile = tail.dropfile_path.value_or(doorio::LineAt(doorio::SplitLines(*config), 1));
  const auto type = tail.type.value_or(doorio::DropFileTypeFromPath(dropfile));
  if (type == doorio::DropFileType::kLocal) return place;
  const auto bytes = platform::ReadWholeFile(platform::FileInAnyCase(dropfile));
  if (!bytes) return place;
  doorio::CallerRecord caller;
  doorio::ReadDropFileBytes(type, *bytes, caller);
  if (caller.IsLocal()) return place;
  if (type == doorio::DropFileType::kDoor32) {
    place.standard_io = doorio::Door32OnStandardIo(caller);
    if (caller.comm_type == doorio::kCommSerial) place.terminal = platform::TerminalDevice(caller.comm_handle);
    return place;
  }
  // The device file is looked at, never opened: closing it could hang up a
  // modem.
  place.terminal =
      platform::DeviceAtPath(platform::SerialDevicePath(static_cast<int>(caller.port_number), environment));
  return place;
}

}  // namespace gabblebox::door
