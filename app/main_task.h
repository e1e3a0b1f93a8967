// The agent thread: one agent run, the engine's five tasks one after the
// other on a thread of their own, with the engine's status, history and
// progress reports handed synchronously to the window thread.
#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "app/agent_engine.h"
#include "app/sync_thread.h"

class TSetup;
class TPersistentState;
class TTask;

// Where a run's reports are shown; all three run on the window thread, one
// at a time, while the agent thread waits.
class AgentReportTarget {
 public:
  virtual void ShowStatusText(const std::string& text) = 0;
  virtual void AddHistoryLine(const std::string& text) = 0;
  virtual void ShowProgress(int32_t done, int32_t total) = 0;

 protected:
  ~AgentReportTarget() = default;
};

class TMainTask : public SyncThread {
 public:
  // `window` is the window thread's object that the reports are run on and
  // `target` shows them; both outlive the thread. The stores are not owned.
  // The thread is not started here (see Begin).
  TMainTask(QObject* window, AgentReportTarget* target, TSetup* setup, TPersistentState* state,
            const AgentEngine& engine = LinkedEngine());
  ~TMainTask() override;

  // Makes this the program's running agent thread (RunningMainTask), sets
  // its end notification and starts it at the lowest priority, in that order,
  // so the callbacks find it from its first report. Window thread.
  void Begin(std::function<void()> end_notification);

  // Stops the run: interrupts the current task once, and sets the terminate
  // flag so no further task is made and no further report is forwarded.
  // Window thread.
  void Interrupt();

  // True once the window thread has interrupted the current task (cleared
  // when a next task starts, which cannot happen after a stop).
  bool Interrupted() const { return interrupted_.load(); }
  // True once every task of the run is over (the thread may still be
  // clearing the callbacks and leaving the engine).
  bool FinishedFlag() const { return finished_.load(); }

  // Called by the three callbacks on the agent thread.
  void PostStatus(const char* text);
  void PostHistory(const char* text);
  void PostProgress(int32_t done, int32_t total);

 protected:
  void Execute() override;

 private:
  // Runs one engine task by name; its Run result (low 8 bits) as a flag.
  bool RunTask(const char* name);
  // Runs `show` on the window thread and waits for it, unless the run is
  // stopped by the time it gets there: a Stop handled while the report
  // waited for the window thread drops it too, so nothing shows after Stop.
  void ShowUnlessStopped(const std::function<void()>& show);

  AgentReportTarget* target_;
  TSetup* setup_;
  TPersistentState* state_;
  AgentEngine engine_;

  // Guards current_task_ and interrupted_ between the window thread's
  // Interrupt and the agent thread's making and giving back of a task.
  std::mutex task_lock_;
  TTask* current_task_ = nullptr;
  std::atomic<bool> interrupted_{false};
  std::atomic<bool> finished_{false};

  // The last report of each kind (agent thread only).
  std::string status_text_;
  std::string history_text_;
  int32_t progress_done_ = 0;
  int32_t progress_total_ = 0;
};

// The program's running agent thread, null when no run exists. Set by
// TMainTask::Begin, cleared by whoever frees the thread (ClearRunningMainTask).
TMainTask* RunningMainTask();
void ClearRunningMainTask();

// The engine's three report callbacks: forward to the running agent thread.
void StatusCallback(const char* text);
void HistoryCallback(const char* text);
void ProgressCallback(int32_t done, int32_t total);
