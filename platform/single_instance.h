// A named, per-user, auto-reset event that marks the one process serving a
// name: the first process to create the name owns it until it ends; any later
// process finds it existing and may signal the owner.
//
// On this platform the name is a listening Unix socket in the abstract
// namespace, "quorvane/" + user id + "/" + the session's runtime folder's
// hash + "/" + the encoded name. Nothing of it lies in a file system:
// - no file can be deleted from under a running owner, and the name goes
//   with the process, so a crashed owner never leaves a name that blocks
//   the next start;
// - the session's runtime folder ($XDG_RUNTIME_DIR, or none) is part of the
//   name, so separate sessions of one user (and tests) stay apart;
// - abstract names carry no rights, so identity is checked instead: the owner
//   ignores every connection whose peer is not of its own user id, a name held
//   by another user's process is refused (kFailed), and signals go only to an
//   owner of the own user id;
// - names are arbitrary bytes (they come from the command line); they are
//   encoded and never act as paths.
// Abstract names belong to the network namespace: processes in different
// namespaces do not see each other's names.
#pragma once

#include <string>

namespace platform {

class SingleInstanceEvent {
 public:
  enum class Outcome {
    kCreated,        // this process owns the name now
    kAlreadyExists,  // another live process of the same user owns it
    kFailed,         // another user's process holds it, or a system call
                     // failed; nothing is owned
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
  // yet). True when the signal was delivered to a listening owner of the
  // calling user.
  static bool Signal(const std::string& name, int timeout_ms = 2000);

  // The abstract socket name of `name` for the calling user and session,
  // without the leading NUL byte.
  static std::string SocketName(const std::string& name);

 private:
  int listen_fd_ = -1;
};

}  // namespace platform
