// The lines protocol clients hand to the history sink, collected for a test:
// HistoryLines installs the sink for its lifetime; HistoryCapture is a test
// fixture that holds one, its lines in `history`.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/net/protocol.h"

namespace qvtest {

// Every history line a client reported since construction or the last Clear.
class HistoryLines {
 public:
  HistoryLines() {
    lines().clear();
    TProtocol::myHistoryFunction = &Capture;
  }
  ~HistoryLines() { TProtocol::myHistoryFunction = nullptr; }
  const std::vector<std::string>& Lines() const { return lines(); }
  std::string Joined() const {
    std::string all;
    for (const std::string& line : lines()) all += line + "\n";
    return all;
  }
  void Clear() { lines().clear(); }

 private:
  static std::vector<std::string>& lines() {
    static std::vector<std::string> captured;
    return captured;
  }
  static void Capture(const char* format, va_list arguments) {
    char line[512];
    std::vsnprintf(line, sizeof line, format, arguments);
    lines().emplace_back(line);
  }
};

class HistoryCapture : public ::testing::Test {
 protected:
  HistoryLines capture;
  const std::vector<std::string>& history = capture.Lines();
};

}  // namespace qvtest
