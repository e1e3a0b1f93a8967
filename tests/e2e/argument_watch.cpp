/*
 * A thread owned by the object reads /proc over and over, from construction until the destructor
 * sets the stop flag and joins it. A pass looks for the given texts in the command line of each
 * process it can read, and drops a match when the process descends from an excluded one. Matches
 * gather in a set behind a mutex, so the test may ask for them while the thread still runs.
 */
#include "tests/e2e/argument_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace e2e {

namespace {

// A file of /proc/PID; empty when the process is gone (reads of a process
// that ends meanwhile fail).
std::string ProcFile(pid_t pid, const char* name) {
  std::string text;
  const int file = open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return text;
  char buffer[4096];
  for (ssize_t count; (count = read(file, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(count));
  close(file);
  return text;
}

// The parent's id from /proc/PID/stat ("pid (name) state ppid ..."), 0
// when the process is gone.
pid_t ParentOf(pid_t pid) {
  const std::string stat = ProcFile(pid, "stat");
  const size_t name_end = stat.rfind(')');
  // The name may itself hold a bracket, hence the search for the last one. The parent's id starts
  // four characters after it: in "42 (sh) S 7" the bracket is at 6 and the 7 at 10.
  if (name_end == std::string::npos || name_end + 4 >= stat.size()) return 0;
  return static_cast<pid_t>(std::atoi(stat.c_str() + name_end + 4));
}

}  // namespace

ArgumentWatch::ArgumentWatch(std::vector<std::string> secrets, std::vector<pid_t> excluded)
    : secrets_(std::move(secrets)), excluded_(std::move(excluded)) {
  thread_ = std::thread([this] {
    while (!stop_.load()) {
      Scan();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
}

ArgumentWatch::~ArgumentWatch() {
  stop_.store(true);
  thread_.join();
}

std::set<std::string> ArgumentWatch::Found() {
  std::lock_guard<std::mutex> lock(found_lock_);
  return found_;
}

bool ArgumentWatch::Excluded(pid_t pid) const {
  for (pid_t at = pid; at > 1; at = ParentOf(at)) {
    if (std::find(excluded_.begin(), excluded_.end(), at) != excluded_.end()) return true;
  }
  return false;
}

void ArgumentWatch::Scan() {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::string arguments = ProcFile(pid, "cmdline");
    for (const std::string& secret : secrets_) {
      // The walk up the parents reads a file for each step, so it is made only after a match.
      if (arguments.find(secret) == std::string::npos || Excluded(pid)) continue;
      std::replace(arguments.begin(), arguments.end(), '\0', ' ');
      std::lock_guard<std::mutex> lock(found_lock_);
      found_.insert(std::to_string(pid) + ": " + arguments);
    }
  }
  closedir(proc);
  scans_.fetch_add(1);
}

}  // namespace e2e
