#include "doorio/door_keys.h"

#include "doorio/door_line.h"

namespace gabblebox::doorio {

std::string DoorRemoteKey(Door& door) {
  if (!door.Remote()) return {};
  std::string key;
  if (DoorWaiting(door) > 0) DoorReadByte(door, key);
  return key;
}

std::string DoorLocalKey(Door& door) {
  return door.keyboard != nullptr ? door.keyboard->ReadKey() : std::string();
}

std::string DoorInkey(Door& door) {
  std::string& last = door.session.last_input;
  last = DoorRemoteKey(door);
  if (std::string local = DoorLocalKey(door); !local.empty()) last = std::move(local);
  return last;
}

}  // namespace gabblebox::doorio
