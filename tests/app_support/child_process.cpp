/*
 * Runs a program as a child of the test and follows it by polling, and reads INI values back
 * through a separate Python process. The constructor builds the child's environment and argument
 * list and spawns it. From then on the process id and the reaped flag decide what may be done:
 * signals and waits go out only for a child that started and has not been reaped. Exit is noticed
 * in one polling loop, which the running check also uses, so either call may be the one that
 * collects the exit status.
 */
#include "tests/app_support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "tests/app_support/desktop_display.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace apptest {

std::string ProgramPath() { return std::string(QV_BINARY_DIR) + "/bin/quorvane"; }

ChildProgram::ChildProgram(const std::vector<std::string>& arguments,
                           const std::string& program_dir, const std::string& runtime_dir,
                           const ChildOptions& options) {
  // The desktop run's children use its display; others run offscreen.
  const bool on_desktop = TestDesktop() != nullptr;
  std::vector<std::string> environment;
  // Inherited entries for the names set below are dropped first. With two entries of one name, it
  // would depend on the reader which value counts.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // rfind with position 0 matches only at the start of the text. The "=" in the prefix keeps
    // longer names that merely begin the same way.
    if (text.rfind("QUORVANE_PROGRAM_DIR=", 0) == 0 || text.rfind("XDG_RUNTIME_DIR=", 0) == 0 ||
        (!on_desktop && text.rfind("QT_QPA_PLATFORM=", 0) == 0)) {
      continue;
    }
    environment.push_back(text);
  }
  environment.push_back("QUORVANE_PROGRAM_DIR=" + program_dir);
  environment.push_back("XDG_RUNTIME_DIR=" + runtime_dir);
  if (!on_desktop) environment.push_back("QT_QPA_PLATFORM=offscreen");

  // The wrapper comes first, so it becomes argv[0], the command that is run. A wrapper {"unshare",
  // "-n"} with the argument "sig" gives: unshare -n <program> sig.
  std::vector<std::string> argv_text = options.wrapper;
  argv_text.push_back(options.program);
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings' own buffers, so argv_text and environment must not change
  // from here until the spawn has returned.
  for (std::string& text : argv_text) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t mask;
  sigemptyset(&mask);
  // A blocked signal stays pending across exec. A SIGTERM sent before the child has its handling
  // in place therefore waits instead of ending it.
  sigaddset(&mask, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &mask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!options.stderr_path.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, options.stderr_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  // posix_spawnp returns an error number and may leave the id unspecified on failure. Resetting it
  // to -1 is what makes the other methods treat the child as never started.
  if (posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
}

ChildProgram::~ChildProgram() {
  // Once reaped, the id may belong to an unrelated process, so it must not be signalled any more.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// Polls every 20 ms and looks at the deadline only after a poll, so a timeout of 0 still checks
// once. A child can be reaped only once; reaped_ lets later calls return true without asking the
// system again.
bool ChildProgram::WaitExit(int timeout_ms) {
  if (pid_ <= 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!reaped_) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// May reap the child as a side effect, after which the exit code is set. The id is tested first
// because WaitExit also returns false for a child that never started.
bool ChildProgram::Running() { return pid_ > 0 && !WaitExit(0); }

void ChildProgram::EndSession() {
  if (pid_ > 0 && !reaped_) kill(pid_, SIGTERM);
}

}  // namespace apptest

namespace apptest {

namespace {
// One argument for /bin/sh, in single quotes.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and the quoting reopened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}
}  // namespace

std::string IniValueByPython(const std::string& path, const std::string& section,
                             const std::string& key) {
  // The path, section and key travel as arguments rather than as part of the script, so quotes in
  // them cannot break the Python code. Without interpolation a "%" in a value stays as it is,
  // strict=False accepts repeated keys, and latin-1 can decode any byte. A file that cannot be
  // opened is skipped by read() and so also ends as "<missing>".
  const std::string script =
      "import configparser,sys\n"
      "p=configparser.ConfigParser(interpolation=None,strict=False)\n"
      "p.read(sys.argv[1],encoding='latin-1')\n"
      "s=sys.argv[2]\n"
      "print(p[s].get(sys.argv[3],'<missing>') if p.has_section(s) else '<missing>',end='')\n";
  int exit_code = 0;
  std::string value = qvtest::RunCommand("/usr/bin/python3 -c " + Quoted(script) + " " + Quoted(path) +
                                             " " + Quoted(section) + " " + Quoted(key),
                                         &exit_code);
  return exit_code == 0 ? value : "<python failed>";
}

}  // namespace apptest
