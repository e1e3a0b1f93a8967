// The fake dial-up provider of the dial-up tests (tests/net_dialup), loaded
// by the engine for the main program's tests: a script of the test's own,
// and what the fake saw.
#pragma once

#include <string>

namespace apptest {

class ScopedDialUpProvider {
 public:
  // Writes `script` to `script_path`, points the engine at the fake
  // (QUORVANE_DIALUP_PROVIDER, FAKE_DIALUP_SCRIPT) and loads dial-up
  // networking.
  ScopedDialUpProvider(const std::string& script_path, const std::string& script);
  // Hangs up, unloads dial-up networking and clears the variables.
  ~ScopedDialUpProvider();
  ScopedDialUpProvider(const ScopedDialUpProvider&) = delete;
  ScopedDialUpProvider& operator=(const ScopedDialUpProvider&) = delete;

  bool Loaded() const { return loaded_; }
  // Replaces the script (read afresh by every provider call).
  void Script(const std::string& script);
  // Ends every connection and forgets the counts.
  void Reset();
  // How often something happened: "dials", "hang-ups".
  int Count(const char* what) const;
  // Entry | phone | callback | user | domain of the last dial.
  std::string LastDial() const;

 private:
  std::string script_path_;
  void* fake_ = nullptr;
  bool loaded_ = false;
};

}  // namespace apptest
