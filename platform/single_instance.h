// A named, per-user, auto-reset event that marks the one process serving a
// name: the first process to create the name owns it until it ends; any later
// process finds it existing and may signal the owner.
//
// On this platform the name is a lock file held with flock() plus a listening
// Unix socket beside it, both in a folder only the user can enter:
// $XDG_RUNTIME_DIR/quorvane when that variable names an absolute folder,
// otherwise /tmp/quorvane-<uid>. The folder must be a real folder owned by the
// user with no rights for group or others, or nothing is created in it.
// - The lock goes with the process, so a crashed owner never leaves a name
//   that blocks the next start; the next owner replaces the stale socket.
// - Other local users cannot enter the folder, and the owner also ignores any
//   connection whose peer is not of its own user id.
// - Names are arbitrary bytes (they come from the command line); they are
//   encoded into safe file names and never act as paths.
#pragma once

#include <string>

namespace platform {

class SingleInstanceEvent {
 public:
  enum class Outcome {
    kCreated,        // this process owns the name now
    kAlreadyExists,  // another live process owns it
    kFailed,         // no folder, or a system call failed; nothing is owned
  };

  SingleInstanceEvent() = default;
  // Closes the event (see Close).
  ~SingleInstanceEvent();
  SingleInstanceEvent(const SingleInstanceEvent&) = delete;
  SingleInstanceEvent& operator=(const SingleInstanceEvent&) = delete;

  // Creates the event of `name`, initially not signalled. Call once per
  // object. Any thread; the object is then used by one thread at a time.
  Outcome Create(const std::string& name);

  // Waits up to timeout_ms (0: only looks) for a signal. True when at least one
  // signal arrived since the last wait; every signal up to now is consumed, as
  // an auto-reset event does. False at once when the event is not created.
  bool Wait(int timeout_ms);

  // Gives the name up: the next Create of it, in any process, succeeds.
  // Nothing happens when nothing is owned.
  void Close();

  // Signals the owner of `name`. Waits up to timeout_ms for the owner to be
  // ready to listen (an owner that has just taken the name may not listen
  // yet). True when the signal was delivered to a listening owner.
  static bool Signal(const std::string& name, int timeout_ms = 2000);

 private:
  int lock_fd_ = -1;
  int listen_fd_ = -1;
  std::string socket_path_;
};

}  // namespace platform
