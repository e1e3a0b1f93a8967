// Watches the command lines of every process on the machine while a test
// runs the program, for texts that must never stand in any process's
// arguments (passwords). The servers' own launchers, and what they start,
// are left out: the fixtures hand the passwords to their servers that way.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class ArgumentWatch {
 public:
  // Starts reading /proc every few milliseconds until the object goes.
  ArgumentWatch(std::vector<std::string> secrets, std::vector<pid_t> excluded);
  ~ArgumentWatch();
  ArgumentWatch(const ArgumentWatch&) = delete;
  ArgumentWatch& operator=(const ArgumentWatch&) = delete;

  // How many times /proc was read so far.
  int Scans() const { return scans_.load(); }
  // "pid: command line" of each process seen holding a secret.
  std::set<std::string> Found();

 private:
  void Scan();
  bool Excluded(pid_t pid) const;

  const std::vector<std::string> secrets_;
  const std::vector<pid_t> excluded_;
  std::atomic<bool> stop_{false};
  std::atomic<int> scans_{0};
  std::mutex found_lock_;
  std::set<std::string> found_;
  std::thread thread_;
};

}  // namespace e2e
