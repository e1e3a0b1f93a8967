// Another user's process holding a single-instance name of ours: abstract
// socket names carry no rights, so anyone may bind one first.
#pragma once

#include <sys/types.h>

#include <string>

namespace apptest {

class NameSquatter {
 public:
  // Forks a process that drops to the user nobody and listens on the
  // abstract socket `socket_name` (without its leading NUL). Needs root;
  // Holding() tells whether it took the name.
  explicit NameSquatter(const std::string& socket_name);
  // Kills the process by its id and reaps it.
  ~NameSquatter();
  NameSquatter(const NameSquatter&) = delete;
  NameSquatter& operator=(const NameSquatter&) = delete;

  bool Holding() const { return holding_; }

 private:
  pid_t pid_ = -1;
  bool holding_ = false;
};

}  // namespace apptest
