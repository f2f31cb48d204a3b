#pragma once
// The door's signals. SIGPIPE is ignored, so a write to a caller who has gone
// fails with EPIPE (a carrier loss) instead of killing the door. SIGHUP,
// SIGTERM and SIGINT are caught: the handler only notes the signal and wakes
// the door through a pipe; the door acts on it later, from its waits (the
// pipe's read end is in every poll) and after its output calls, never inside
// the handler.
//
// A signal handler cannot be handed an object, so this file keeps the two
// things the handler touches as file-level state: the note of what came and
// the pipe's write end. Nothing else in the program reaches them; they are
// valid while a SignalWatch exists, and only one may exist at a time.

namespace gabblebox::platform {

// What the signals that came since the last Take() ask for.
struct PendingSignals {
  bool hang_up = false;  // SIGHUP: the line (or the terminal) has hung up
  bool close = false;    // SIGTERM or SIGINT: close the door in order
  bool Any() const { return hang_up || close; }
  bool operator==(const PendingSignals&) const = default;
};

class SignalWatch {
 public:
  // Installs the handlers and the ignored SIGPIPE; throws Failure when the
  // pipe cannot be made or another watch exists.
  SignalWatch();
  // Puts back the dispositions found at construction.
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Readable while a signal waits to be taken: add it to every poll.
  int Fd() const { return read_fd_; }
  // A signal has come and not been taken (a flag read, cheap enough for
  // every output call).
  bool Pending() const;
  // What has come, cleared; the pipe is emptied so a poll sleeps again.
  PendingSignals Take();

  // What the handler does for `signal_number`: safe inside a handler, and
  // the way tests deliver a signal without raising one.
  static void Notify(int signal_number);

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

}  // namespace gabblebox::platform
