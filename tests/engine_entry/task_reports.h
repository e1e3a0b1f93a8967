// What a task reported through the history and progress callbacks, for the
// agent task tests. One capture at a time: each object registers its
// callback when made and clears it when it goes.
#pragma once

#include <brontel/reporting.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qvtest {

// The history lines since construction.
class TaskHistory {
 public:
  TaskHistory() {
    lines().clear();
    _SetVisualFunctions("HISTORY", reinterpret_cast<TVisualFunction>(&Capture));
  }
  ~TaskHistory() { _SetVisualFunctions("HISTORY", nullptr); }
  std::string Joined() const {
    std::string all;
    for (const std::string& line : lines()) all += line + "\n";
    return all;
  }
  bool Has(const std::string& text) const { return Joined().find(text) != std::string::npos; }
  void Clear() { lines().clear(); }

 private:
  static std::vector<std::string>& lines() {
    static std::vector<std::string> captured;
    return captured;
  }
  static void Capture(const char* text) { lines().emplace_back(text); }
};

// The progress reports (done, total) since construction.
class TaskProgress {
 public:
  TaskProgress() {
    reports().clear();
    _SetVisualFunctions("PROGRESS", reinterpret_cast<TVisualFunction>(&Capture));
  }
  ~TaskProgress() { _SetVisualFunctions("PROGRESS", nullptr); }
  const std::vector<std::pair<int32_t, int32_t>>& Reports() const { return reports(); }

 private:
  static std::vector<std::pair<int32_t, int32_t>>& reports() {
    static std::vector<std::pair<int32_t, int32_t>> captured;
    return captured;
  }
  static void Capture(int32_t done, int32_t total) { reports().emplace_back(done, total); }
};

}  // namespace qvtest
