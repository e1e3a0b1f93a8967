/*
 * A forked child binds an abstract socket as an unprivileged user and reports through a pipe, so
 * construction returns once the name is held or the attempt has failed.
 */
#include "tests/app_support/name_squatter.h"

#include <signal.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace apptest {

NameSquatter::NameSquatter(const std::string& socket_name) {
  int ready[2];
  if (pipe(ready) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(1);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays zero, which is what makes the name abstract.
    socket_name.copy(address.sun_path + 1, sizeof address.sun_path - 2);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    // Every byte counted here becomes part of an abstract name, so trailing zeros stay out.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socket_name.size());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 8) != 0) _exit(2);
    (void)!write(ready[1], "r", 1);
    for (;;) pause();  // until killed
  }
  // With the parent's write end closed, a child that exits early gives end of file instead of
  // blocking the read.
  close(ready[1]);
  char byte = 0;
  holding_ = pid_ > 0 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
}

NameSquatter::~NameSquatter() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

}  // namespace apptest
