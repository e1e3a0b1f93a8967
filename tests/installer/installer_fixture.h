// Shared pieces of the installer's tests: a temporary home with its XDG
// folders, the build's distribution folder, modal boxes answered from a
// timer, and finding the installed program among the running processes.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

class QWidget;

namespace installertest {

// The build's distribution folder, ending in "/".
QString DistributionFolder();

// Makes the process's application object on first use.
void EnsureApplication();

// Calls `answer` with the next modal window that opens (a message box or
// the folder picker), from the event loop, within 20 s.
void WhenModalOpens(std::function<void(QWidget*)> answer);

// The ids of running processes whose executable is `path`.
std::vector<pid_t> ProcessesRunning(const std::string& path);

// Polls `done` every 20 ms for up to timeout_ms while processing events.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms);

// A test with HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR in
// a temporary folder of its own, and QUORVANE_PROGRAM_DIR unset, so the
// installed program uses its own folder; all restored afterwards.
class TemporaryHome : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Home() const { return home_.path(); }
  // Home() + "/" + relative as a QString.
  QString HomePath(const std::string& relative) const;
  std::string DataHome() const { return home_.File(".local/share"); }
  std::string ConfigHome() const { return home_.File(".config"); }

 private:
  qvtest::TempDir home_;
  std::vector<std::pair<std::string, std::string>> saved_;  // name, value ("\1" when unset)
};

}  // namespace installertest
