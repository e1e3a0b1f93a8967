/*
 * Plays the engine for the agent thread: plain static functions forward to one process-wide
 * object, because the calls table holds bare functions. A test scripts tasks by name first;
 * CreateTask then wraps the script in a task, Run executes it and DestroyTask frees it, each
 * leaving a log entry. lock_ guards the log, scripts and hooks, while the report callbacks are
 * atomics that a running script can read without it.
 */
#include "tests/app_support/scripted_engine.h"

#include <chrono>
#include <utility>

namespace apptest {

ScriptedEngine& ScriptedEngine::Get() {
  static ScriptedEngine engine;
  return engine;
}

void ScriptedEngine::Reset() {
  std::lock_guard<std::mutex> hold(lock_);
  log_.clear();
  scripts_.clear();
  on_create_ = nullptr;
  on_destroy_ = nullptr;
  status_ = nullptr;
  history_ = nullptr;
  progress_ = nullptr;
}

AgentEngine ScriptedEngine::Calls() const {
  return AgentEngine{Initialize, Uninitialize, SetReports, CreateTask, DestroyTask};
}

void ScriptedEngine::Script(const std::string& name, TaskScript script) {
  std::lock_guard<std::mutex> hold(lock_);
  scripts_[name] = std::move(script);
}

void ScriptedEngine::ScriptReporting(const std::string& name, int32_t result) {
  // The name is captured by value, since the script runs after this call has returned.
  Script(name, [name, result](ScriptedTask&) {
    ScriptedEngine& engine = Get();
    engine.Status((name + " status").c_str());
    engine.History((name + " history").c_str());
    engine.Progress(1, 1);
    return result;
  });
}

void ScriptedEngine::Status(const char* text) {
  // Loaded once into a local, so a callback cleared by another thread after the test is not called
  // as null.
  if (ReportTextFunction status = status_.load()) status(text);
}

void ScriptedEngine::History(const char* text) {
  if (ReportTextFunction history = history_.load()) history(text);
}

void ScriptedEngine::Progress(int32_t done, int32_t total) {
  if (ReportProgressFunction progress = progress_.load()) progress(done, total);
}

std::vector<std::string> ScriptedEngine::Log() {
  std::lock_guard<std::mutex> hold(lock_);
  return log_;
}

void ScriptedEngine::Record(const std::string& entry) {
  std::lock_guard<std::mutex> hold(lock_);
  log_.push_back(entry);
}

void ScriptedEngine::OnCreate(std::function<void(const std::string&)> hook) {
  std::lock_guard<std::mutex> hold(lock_);
  on_create_ = std::move(hook);
}

void ScriptedEngine::OnDestroy(std::function<void(const std::string&)> hook) {
  std::lock_guard<std::mutex> hold(lock_);
  on_destroy_ = std::move(hook);
}

int32_t ScriptedEngine::Initialize(TSetup*, TPersistentState*) {
  Get().Record("initialize");
  return 1;
}

int32_t ScriptedEngine::Uninitialize() {
  Get().Record("uninitialize");
  return 1;
}

void ScriptedEngine::SetReports(ReportTextFunction status, ReportTextFunction history,
                                ReportProgressFunction progress) {
  ScriptedEngine& engine = Get();
  engine.status_ = status;
  engine.history_ = history;
  engine.progress_ = progress;
  // The status callback alone decides which entry is logged.
  engine.Record(status != nullptr ? "reports on" : "reports off");
}

TTask* ScriptedEngine::CreateTask(const char* name) {
  ScriptedEngine& engine = Get();
  std::function<void(const std::string&)> hook;
  TaskScript script;
  {
    // Hook and script are copied out under the lock and used after its release, so a hook may call
    // Script or Record without deadlocking on the non-recursive mutex. The script is fetched
    // before the hook runs, so one replaced inside the hook serves the next create.
    std::lock_guard<std::mutex> hold(engine.lock_);
    hook = engine.on_create_;
    auto found = engine.scripts_.find(name);
    if (found != engine.scripts_.end()) script = found->second;
  }
  if (hook) hook(name);
  if (!script) {
    engine.Record(std::string("create ") + name + ": none");
    return nullptr;
  }
  engine.Record(std::string("create ") + name);
  return new ScriptedTask(name, std::move(script));
}

void ScriptedEngine::DestroyTask(TTask* task) {
  if (task == nullptr) return;
  auto* scripted = static_cast<ScriptedTask*>(task);
  ScriptedEngine& engine = Get();
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard<std::mutex> hold(engine.lock_);
    hook = engine.on_destroy_;
  }
  // Hook and log entry read the name from the task, so both come before the delete.
  if (hook) hook(scripted->name());
  engine.Record("destroy " + scripted->name());
  delete scripted;
}

ScriptedTask::ScriptedTask(std::string name, TaskScript script)
    : TTask(nullptr, nullptr), name_(std::move(name)), script_(std::move(script)) {}

ScriptedTask::~ScriptedTask() = default;

int32_t ScriptedTask::Run() {
  ScriptedEngine::Get().Record("run " + name_);
  return script_(*this);
}

void ScriptedTask::Interrupt() {
  ScriptedEngine::Get().Record("interrupt " + name_);
  TTask::Interrupt();
  {
    // Set under the lock so that a waiter cannot miss the change between testing the flag and
    // going to sleep.
    std::lock_guard<std::mutex> hold(lock_);
    interrupted_ = true;
  }
  interrupted_signal_.notify_all();
}

bool ScriptedTask::WaitForInterrupt(int timeout_ms) {
  std::unique_lock<std::mutex> hold(lock_);
  // The flag is never cleared, so a wait that begins after the interrupt returns true at once.
  return interrupted_signal_.wait_for(hold, std::chrono::milliseconds(timeout_ms),
                                      [this] { return interrupted_.load(); });
}

}  // namespace apptest
