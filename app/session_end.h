// The end of the user's session as this platform tells it: SIGTERM, which
// the session manager (or the system shutting down) sends to the programs
// still running. While a watcher exists, the signal runs its handler on the
// window thread instead of killing the process, so the program can end as
// its Exit command does. The watcher also unblocks the signal, so one that
// arrived while the program was starting, held back by its signal mask, is
// handled once the window exists.
#pragma once

#include <functional>

class QSocketNotifier;

class SessionEndWatcher {
 public:
  // Window thread, with the application object made. One watcher at a time.
  explicit SessionEndWatcher(std::function<void()> on_session_end);
  // Restores the signal's default action.
  ~SessionEndWatcher();
  SessionEndWatcher(const SessionEndWatcher&) = delete;
  SessionEndWatcher& operator=(const SessionEndWatcher&) = delete;

 private:
  std::function<void()> on_session_end_;
  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
};
