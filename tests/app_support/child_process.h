// Starting the main program as a child process of a test, in its own program
// folder and runtime folder, and waiting for it with a bound.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace apptest {

// The program built beside the tests.
std::string ProgramPath();

// What a child program is besides its arguments and folders.
struct ChildOptions {
  // The executable.
  std::string program = ProgramPath();
  // A command the program is started through ("unshare", ...); the program
  // and its arguments follow it.
  std::vector<std::string> wrapper;
  // Where its standard error goes (empty: the test's own).
  std::string stderr_path;
};

class ChildProgram {
 public:
  // Starts the program with `arguments`, QUORVANE_PROGRAM_DIR = program_dir
  // and XDG_RUNTIME_DIR = runtime_dir, on the offscreen platform (on the
  // test desktop in the desktop run), with
  // SIGTERM held back until the program is ready to handle it.
  ChildProgram(const std::vector<std::string>& arguments, const std::string& program_dir,
               const std::string& runtime_dir, const ChildOptions& options = ChildOptions());
  // Kills a child still running and reaps it.
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  // Waits up to timeout_ms for the child to end. True when it ended; then
  // ExitCode() is its exit code (-1 when a signal ended it).
  bool WaitExit(int timeout_ms);
  bool Running();
  int ExitCode() const { return exit_code_; }
  // Asks the child to end as at the end of the session.
  void EndSession();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int exit_code_ = -1;
};

}  // namespace apptest

namespace apptest {

// The value of `key` in section `section` of the INI file at `path`, read by
// Python's configparser (an independent reader); "<missing>" when absent.
std::string IniValueByPython(const std::string& path, const std::string& section,
                             const std::string& key);

}  // namespace apptest
