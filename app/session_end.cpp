#include "app/session_end.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <utility>

namespace {

// The write end of the active watcher's pipe; the handler may only write.
volatile sig_atomic_t signal_pipe = -1;

void OnTerminate(int) {
  const int saved_errno = errno;
  const char byte = 'T';
  if (signal_pipe >= 0) (void)!write(signal_pipe, &byte, 1);
  errno = saved_errno;
}

}  // namespace

SessionEndWatcher::SessionEndWatcher(std::function<void()> on_session_end)
    : on_session_end_(std::move(on_session_end)) {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, [this] {
    char drained[16];
    while (read(pipe_[0], drained, sizeof drained) > 0) {
    }
    on_session_end_();
  });
  signal_pipe = pipe_[1];
  struct sigaction action = {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  // A session that ended while the program was starting (the signal held
  // back by the mask it was started with) is handled now.
  sigset_t terminate;
  sigemptyset(&terminate);
  sigaddset(&terminate, SIGTERM);
  pthread_sigmask(SIG_UNBLOCK, &terminate, nullptr);
}

SessionEndWatcher::~SessionEndWatcher() {
  signal(SIGTERM, SIG_DFL);
  signal_pipe = -1;
  delete notifier_;
  for (int fd : pipe_) {
    if (fd >= 0) close(fd);
  }
}
