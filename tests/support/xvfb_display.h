// A virtual X display (Xvfb) for one test: started on a free display number
// and stopped by its process id when the object goes out of scope.
#pragma once

#include <sys/types.h>

#include <string>

namespace qvtest {

class XvfbDisplay {
 public:
  // Starts Xvfb with one 1024x768 screen, no TCP listener, and waits up to
  // 10 s for it to report its display number.
  XvfbDisplay();
  // Ends Xvfb (SIGTERM, then SIGKILL after 5 s) and reaps it.
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  bool Started() const { return !name_.empty(); }
  // The value for DISPLAY, as ":99"; empty when Xvfb did not start.
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace qvtest
