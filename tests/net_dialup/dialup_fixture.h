// Test set-up for the dial-up functions: a temporary program folder, the
// fake provider loaded through QUORVANE_DIALUP_PROVIDER with a script of the
// test's own, short waits, and the texts the status callback received.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/dialup_state.h"
#include "tests/support/temp_dir.h"

namespace dialup_test {

// Sets an environment variable (or unsets it for nullopt) and restores the
// old value when it goes out of scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// The status texts passed to StatusCallback since the last ClearStatusTexts.
void StatusCallback(const char* text);
std::vector<std::string> StatusTexts();
void ClearStatusTexts();

// Polls `condition` every few milliseconds for up to ten seconds.
bool Eventually(const std::function<bool()>& condition);

// The program folder is a fresh temporary folder (the error log lands there);
// the dial-up library is unloaded, with the waits short, after each test.
class DialUpTest : public ::testing::Test {
 protected:
  DialUpTest();
  ~DialUpTest() override;

  std::string ErrorLog() const { return qvtest::ReadFile(folder_.File("error.log")); }

  qvtest::TempDir folder_;
  ScopedEnv program_folder_;
  ScopedEnv provider_;
};

// As DialUpTest with the fake provider (or a variant of it) loaded, its
// script in the program folder. Each test starts from an empty fake.
class FakeProviderTest : public DialUpTest {
 protected:
  explicit FakeProviderTest(const char* provider = FAKE_DIALUP_PROVIDER);
  ~FakeProviderTest() override;

  // Replaces the fake's script; it takes effect with the fake's next call.
  void Script(const std::string& text) { qvtest::WriteFile(script_path_, text); }
  // The fake's counters and its record of the last dial (FakeDialUpCount,
  // FakeDialUpLastDial).
  int Count(const char* what) const;
  std::string LastDial() const;
  // Ends the fake's connections and zeroes its counters (FakeDialUpReset).
  void ResetFake();

 private:
  std::string script_path_;
  ScopedEnv script_;
  void* fake_ = nullptr;  // the test's own reference to the loaded fake
};

}  // namespace dialup_test
