#include "door/sysop_keyboard.h"

#include <array>

#include "platform/poll_wait.h"

namespace gabblebox::door {

SysopKeyboard::SysopKeyboard(platform::TerminalRenderer& terminal, platform::LocalKeyboard* own, AttachServer& attach)
    : LocalKeyboard(terminal), own_(own), attach_(attach) {
  own_fd_ = own_ != nullptr ? own_->Fd() : -1;
  if (own_fd_ >= 0) attach_.WatchAlso(own_fd_);
}

SysopKeyboard::~SysopKeyboard() {
  if (own_fd_ >= 0) attach_.StopWatching(own_fd_);
}

void SysopKeyboard::ForgetHungUpTerminal() {
  if (own_fd_ >= 0 && own_->Fd() < 0) {
    attach_.StopWatching(own_fd_);
    own_fd_ = -1;
  }
}

bool SysopKeyboard::KeyWaiting() {
  if (own_ != nullptr) {
    const bool own_key = own_->KeyWaiting();
    ForgetHungUpTerminal();
    if (own_key) return true;
  }
  if (!attach_.KeyWaiting()) attach_.Service();
  return attach_.KeyWaiting();
}

std::string SysopKeyboard::ReadKey() {
  if (own_ != nullptr && own_->KeyWaiting()) {
    last_from_attached_ = false;
    return own_->ReadKey();
  }
  ForgetHungUpTerminal();
  if (!KeyWaiting()) return {};
  last_from_attached_ = true;
  return attach_.ReadKey();
}

void SysopKeyboard::Wait(const platform::Clock& clock, platform::MonoTime deadline, int also_fd) {
  if (KeyWaiting()) return;
  std::array<platform::PollFd, 2> fds{platform::PollFd{Fd()}, platform::PollFd{also_fd}};
  platform::PollWait(clock, fds, deadline);
}

}  // namespace gabblebox::door
