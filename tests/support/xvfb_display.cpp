/*
 * Starts Xvfb as a child that picks its own display number and reports it through a pipe on
 * descriptor 3. The constructor blocks until that line arrives, the pipe closes or ten seconds
 * pass, and sets the name only in the first case. The destructor goes by the process id instead,
 * so it also ends an Xvfb that never reported.
 */
#include "tests/support/xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace qvtest {
namespace {

// Waits up to timeout_ms for the child to end; true when it was reaped.
bool Reap(pid_t pid, int timeout_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

XvfbDisplay::XvfbDisplay() {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return;
  // Above 3, so that the child's dup2 onto 3 makes a copy without
  // close-on-exec.
  const int writer = fcntl(report[1], F_DUPFD_CLOEXEC, 10);
  close(report[1]);
  report[1] = writer;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The write end, without close-on-exec, as descriptor 3 of the child.
  posix_spawn_file_actions_adddup2(&actions, report[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> arguments = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24",
                                        "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or the read below would never see end of file when Xvfb
  // exits early.
  close(report[1]);

  std::string number;
  pollfd wait = {report[0], POLLIN, 0};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
    // The short poll lets the loop check its deadline again while nothing arrives.
    if (poll(&wait, 1, 100) <= 0) continue;
    char chunk[16];
    const ssize_t got = read(report[0], chunk, sizeof chunk);
    if (got <= 0) break;
    number.append(chunk, static_cast<size_t>(got));
    if (number.find('\n') != std::string::npos) {
      // The number may come in pieces, so the line end marks it complete: "99\n" becomes ":99".
      name_ = ":" + number.substr(0, number.find('\n'));
      break;
    }
  }
  close(report[0]);
}

XvfbDisplay::~XvfbDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (!Reap(pid_, 5000)) {
    kill(pid_, SIGKILL);
    // Can wait without a limit, since SIGKILL cannot be caught or ignored.
    waitpid(pid_, nullptr, 0);
  }
}

}  // namespace qvtest
