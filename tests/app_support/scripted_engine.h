// A stand-in for the engine under the agent thread: tasks whose runs a test
// scripts by name, the three registered report callbacks, and a log of every
// call the agent thread made, in order.
#pragma once

#include <brontel/task.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/agent_engine.h"

namespace apptest {

class ScriptedTask;

// What a task does when run; its result is Run's result.
using TaskScript = std::function<int32_t(ScriptedTask& task)>;

class ScriptedEngine {
 public:
  // The one engine of the process (the agent thread calls plain functions).
  // Reset between tests.
  static ScriptedEngine& Get();
  void Reset();

  // The calls table that TMainTask and TThreadTask take.
  AgentEngine Calls() const;

  // The run of the task of that name; a name without script is unknown to the
  // engine (create gives null).
  void Script(const std::string& name, TaskScript script);
  // A task that reports "<name> status", "<name> history" and progress 1 of 1,
  // then returns `result`.
  void ScriptReporting(const std::string& name, int32_t result);

  // Reports through the registered callbacks, as the engine's relays do;
  // nothing when none is registered.
  void Status(const char* text);
  void History(const char* text);
  void Progress(int32_t done, int32_t total);

  // Everything the agent thread called, in order: "initialize",
  // "reports on"/"reports off", "create NAME", "create NAME: none", "run NAME",
  // "interrupt NAME", "destroy NAME", "uninitialize".
  std::vector<std::string> Log();
  void Record(const std::string& entry);
  // Called (on the agent thread) at each create, before the task is made.
  void OnCreate(std::function<void(const std::string& name)> hook);
  // Called (on the agent thread) at each destroy, before the task is freed.
  void OnDestroy(std::function<void(const std::string& name)> hook);

 private:
  static int32_t Initialize(TSetup*, TPersistentState*);
  static int32_t Uninitialize();
  static void SetReports(ReportTextFunction status, ReportTextFunction history,
                         ReportProgressFunction progress);
  static TTask* CreateTask(const char* name);
  static void DestroyTask(TTask* task);

  std::mutex lock_;
  std::vector<std::string> log_;
  std::map<std::string, TaskScript> scripts_;
  std::function<void(const std::string&)> on_create_;
  std::function<void(const std::string&)> on_destroy_;
  std::atomic<ReportTextFunction> status_{nullptr};
  std::atomic<ReportTextFunction> history_{nullptr};
  std::atomic<ReportProgressFunction> progress_{nullptr};
};

class ScriptedTask : public TTask {
 public:
  ScriptedTask(std::string name, TaskScript script);
  int32_t Run() override;
  void Interrupt() override;
  ~ScriptedTask() override;

  const std::string& name() const { return name_; }
  bool WasInterrupted() const { return interrupted_.load(); }
  // Blocks until Interrupt was called; false when timeout_ms passed first.
  bool WaitForInterrupt(int timeout_ms);

 private:
  std::string name_;
  TaskScript script_;
  std::atomic<bool> interrupted_{false};
  std::mutex lock_;
  std::condition_variable interrupted_signal_;
};

}  // namespace apptest
