// The dial-up password reaches the provider and nothing else: no status or
// history text, no error-log line, no process argument.
#include <brontel/dialup.h>
#include <brontel/reporting.h>

#include <chrono>
#include <mutex>

#include "tests/net_dialup/dialup_fixture.h"

namespace dialup_test {
namespace {

// Runs five scripted dial-up outcomes against a fake provider, then searches the places where text
// could have leaked for the password. Report gathers history and status lines in one string under
// a lock, and the fixture keeps it installed for the life of a test. The test dials and hangs up
// once per case, and only afterwards inspects the error log, the gathered reports, the status
// texts, the process command line and LastDial().
constexpr char kPassword[] = "Zq7-known-dial-up-secret";

std::mutex report_lock;
std::string reports;  // every history and status line, one per line

void Report(const char* text) {
  std::lock_guard<std::mutex> hold(report_lock);
  reports += text;
  reports += "\n";
}

class PasswordTest : public FakeProviderTest {
 protected:
  PasswordTest() {
    _SetVisualFunctions("HISTORY", reinterpret_cast<TVisualFunction>(Report));
    _SetVisualFunctions("STATUS", reinterpret_cast<TVisualFunction>(Report));
  }
  ~PasswordTest() override {
    // This destructor runs before the base fixture's, so both callbacks are detached while the
    // fake provider's fixture still exists.
    _SetVisualFunctions("HISTORY", nullptr);
    _SetVisualFunctions("STATUS", nullptr);
  }
};

TEST_F(PasswordTest, NeverAppearsInLogsHistoryOrArguments) {
  // Two cases never finish by themselves; with 200 ms limits they end in a logged wait failure
  // instead of stalling the test.
  DialUpState().waits.dial = std::chrono::milliseconds(200);
  DialUpState().waits.hang_up = std::chrono::milliseconds(200);
  const std::string right = std::string("entry Office\naccount alice\npassword ") + kPassword + "\n";
  struct Case {
    const char* name;
    std::string script;
    int connected;
  } cases[] = {
      {"connects", right, 1},
      {"refused credentials", "entry Office\npassword another\n", 0},
      {"immediate error", "entry Office\ndial-error 633\n", 0},
      {"dial that never ends", right + "states 0 2 5\n", 0},
      {"hang-up that never ends", right + "hang-up never\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script(c.script);
    EXPECT_EQ(_DialUpRas(StatusCallback, "Office", "alice", kPassword), c.connected);
    EXPECT_EQ(_HangUpRas(), 1);
  }

  // Both wait failures were logged, so the log was written, without the password.
  const std::string log = ErrorLog();
  EXPECT_NE(log.find("Cannot dial Office"), std::string::npos) << log;
  EXPECT_NE(log.find("Cannot hang up"), std::string::npos) << log;
  EXPECT_EQ(log.find(kPassword), std::string::npos) << log;
  EXPECT_EQ(reports.find(kPassword), std::string::npos) << reports;
  for (const std::string& text : StatusTexts()) EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
  // The arguments in this file are separated by NUL bytes; find goes by the string's length, so it
  // searches past the first one.
  EXPECT_EQ(qvtest::ReadFile("/proc/self/cmdline").find(kPassword), std::string::npos);
  EXPECT_EQ(LastDial().find(kPassword), std::string::npos);
}

}  // namespace
}  // namespace dialup_test
