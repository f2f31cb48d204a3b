#include "platform/local_keyboard.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <poll.h>

#include <array>

#include "platform/poll_wait.h"

namespace gabblebox::platform {

void LocalKeyboard::Drain() {
  const int fd = Fd();
  if (fd < 0 || terminal_.Suspended()) return;
  set_term(terminal_.CursesScreen());
  auto queue = [this](const std::string& pc_keys) { keys_.insert(keys_.end(), pc_keys.begin(), pc_keys.end()); };
  for (;;) {
    wint_t c = 0;
    const int kind = wget_wch(stdscr, &c);
    if (kind == ERR) break;
    if (kind == KEY_CODE_YES) {
      if (c == KEY_RESIZE) {
        terminal_.Invalidate();
        continue;
      }
      queue(decoder_.KeyCode(static_cast<int>(c), std::chrono::milliseconds(0)));
    } else {
      queue(decoder_.Character(static_cast<char32_t>(c), std::chrono::milliseconds(0)));
    }
  }
  // curses has already waited the escape delay for whatever follows an
  // Escape before handing it over, so an Escape still open now stands alone.
  if (decoder_.Pending()) queue(decoder_.Idle(kEscapeDelay));

  // A terminal that has gone (the pty closed, the line hung up) reads as an
  // end of file for ever; it is no key and must not wake a wait again.
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) closed_ = true;
}

bool LocalKeyboard::KeyWaiting() {
  if (keys_.empty()) Drain();
  return !keys_.empty();
}

std::string LocalKeyboard::ReadKey() {
  if (!KeyWaiting()) return {};
  std::string key(1, keys_.front());
  keys_.pop_front();
  if (key[0] == '\0' && !keys_.empty()) {
    key += keys_.front();
    keys_.pop_front();
  }
  return key;
}

void LocalKeyboard::Wait(const Clock& clock, MonoTime deadline, int also_fd) {
  if (KeyWaiting()) return;
  std::array<PollFd, 2> fds{PollFd{Fd()}, PollFd{also_fd}};
  PollWait(clock, fds, deadline);
}

}  // namespace gabblebox::platform
