#pragma once
// The sysop's keys wherever he is: the node's own terminal (when it has
// one) and a terminal attached through the node's socket, as one keyboard
// for the door. Its descriptor is the attach server's event set, which holds
// the own terminal too, so a wait that polls it wakes for either.

#include <string>

#include "door/attach_server.h"
#include "platform/local_keyboard.h"

namespace gabblebox::door {

class SysopKeyboard final : public platform::LocalKeyboard {
 public:
  // `own` is the node's terminal's keyboard, or nullptr on a headless node.
  SysopKeyboard(platform::TerminalRenderer& terminal, platform::LocalKeyboard* own, AttachServer& attach);
  ~SysopKeyboard() override;

  std::string ReadKey() override;
  bool KeyWaiting() override;
  int Fd() const override { return attach_.Fd(); }
  bool HungUp() const override { return own_ == nullptr || own_->HungUp(); }
  void Wait(const platform::Clock& clock, platform::MonoTime deadline, int also_fd = -1) override;

  // The last key read came from the attached terminal.
  bool LastKeyFromAttached() const { return last_from_attached_; }
  AttachServer& attach() { return attach_; }

 private:
  // Leaves the own terminal out of the set once it has hung up (its
  // descriptor would read as ready for ever).
  void ForgetHungUpTerminal();

  platform::LocalKeyboard* own_;
  AttachServer& attach_;
  int own_fd_ = -1;
  bool last_from_attached_ = false;
};

}  // namespace gabblebox::door
