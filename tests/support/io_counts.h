// What the operating system counts of this process's input and output.
#pragma once

#include <fstream>
#include <string>

namespace qvtest {

// Read system calls of this process so far, or -1 when the system does not
// count them (/proc/self/io).
inline long long ReadCalls() {
  std::ifstream io("/proc/self/io");
  std::string field;
  long long value = 0;
  while (io >> field >> value) {
    if (field == "syscr:") return value;
  }
  return -1;
}

}  // namespace qvtest
