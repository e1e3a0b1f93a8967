// Shared by the engine entry tests: a program folder of its own with the
// two stores in it, and a test task.
#pragma once

#include <brontel/engine.h>
#include <brontel/setup.h>
#include <brontel/task.h>
#include <stdlib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/program_folder.h"
#include "tests/support/temp_dir.h"

namespace qvtest {

// A temporary program folder (through its override variable) with a
// settings store over setup.ini and a state store over state.ini in it.
class EngineFolder {
 public:
  EngineFolder() {
    setenv(platform::kProgramFolderVariable, folder_.path().c_str(), 1);
    setup_ = std::make_unique<TSetup>("setup.ini");
    state_ = std::make_unique<TPersistentState>("state.ini");
  }
  ~EngineFolder() { unsetenv(platform::kProgramFolderVariable); }

  TSetup* setup() { return setup_.get(); }
  TPersistentState* state() { return state_.get(); }
  std::string StateFile() const { return folder_.File("state.ini"); }
  std::string SetupFile() const { return folder_.File("setup.ini"); }
  // What error.log holds; empty when there is none.
  std::string ErrorLog() const { return ReadFile(folder_.File("error.log")); }

  // A value of state.ini as Python's configparser reads it, or "<missing>".
  std::string StateValue(const std::string& key) const {
    const std::string script =
        "import configparser,sys\n"
        "c = configparser.RawConfigParser()\n"
        "c.read(sys.argv[1], encoding='cp1252')\n"
        "print(c.get('Quorvane', sys.argv[2], fallback='<missing>'), end='')\n";
    WriteFile(folder_.File("read_ini.py"), script);
    return RunCommand("/usr/bin/python3 '" + folder_.File("read_ini.py") + "' '" + StateFile() + "' '" + key + "'");
  }

 private:
  TempDir folder_;
  std::unique_ptr<TSetup> setup_;
  std::unique_ptr<TPersistentState> state_;
};

// A task that runs until it is interrupted and records what it saw.
class TTestTask : public TTask {
 public:
  TTestTask(TSetup* setup, TPersistentState* state) : TTask(setup, state) { ++alive; }
  ~TTestTask() override { --alive; }

  int32_t Run() override {
    SetResult(true);
    started = true;
    while (IsRunning()) std::this_thread::yield();
    return IsRunning() && Result() ? 1 : 0;
  }

  using TTask::Checkpoint;
  using TTask::InterruptWithClient;
  using TTask::IsRunning;
  using TTask::Result;
  using TTask::Setup;
  using TTask::State;

  static TTask* Make(TSetup* setup, TPersistentState* state) { return new TTestTask(setup, state); }

  std::atomic<bool> started{false};
  static inline std::atomic<int> alive{0};
};

}  // namespace qvtest
