#include "app/main_task.h"

#include <brontel/task.h>

#include <utility>

#include "app/engine_bracket.h"

namespace {
std::atomic<TMainTask*> running_main_task{nullptr};
}  // namespace

TMainTask* RunningMainTask() { return running_main_task.load(); }

void ClearRunningMainTask() { running_main_task.store(nullptr); }

void StatusCallback(const char* text) {
  if (TMainTask* run = RunningMainTask()) run->PostStatus(text);
}

void HistoryCallback(const char* text) {
  if (TMainTask* run = RunningMainTask()) run->PostHistory(text);
}

void ProgressCallback(int32_t done, int32_t total) {
  if (TMainTask* run = RunningMainTask()) run->PostProgress(done, total);
}

TMainTask::TMainTask(QObject* window, AgentReportTarget* target, TSetup* setup,
                     TPersistentState* state, const AgentEngine& engine)
    : SyncThread(window), target_(target), setup_(setup), state_(state), engine_(engine) {}

TMainTask::~TMainTask() {
  // The body may still be between its last report and its end.
  wait();
}

void TMainTask::Begin(std::function<void()> end_notification) {
  running_main_task.store(this);
  SetEndNotification(std::move(end_notification));
  Start(QThread::LowestPriority);
}

void TMainTask::Execute() {
  const EngineBracket bracket(engine_, setup_, state_);
  const EngineReports reports(engine_, StatusCallback, HistoryCallback, ProgressCallback);
  finished_.store(false);
  RunTask("MAIL RETRIEVAL");
  RunTask("MAIL DISPATCH");
  // The site is uploaded only after its pages were made and its stale
  // generated files were removed.
  if (RunTask("HTML") && RunTask("FILE MANAGEMENT")) RunTask("FILE DELIVERY");
  finished_.store(true);
}

bool TMainTask::RunTask(const char* name) {
  TTask* task = nullptr;
  {
    // Testing for a stop, making the task and publishing it happen under the
    // lock that Interrupt takes, so a stop either comes first (no task is
    // made) or finds the task and interrupts it: it is never lost.
    std::lock_guard<std::mutex> hold(task_lock_);
    if (Terminated() || interrupted_.load()) return false;
    task = engine_.create_task(name);
    if (task == nullptr) return false;
    current_task_ = task;
    interrupted_.store(false);
  }
  const bool succeeded = static_cast<uint8_t>(task->Run()) != 0;
  {
    // Unpublished before it is given back: Interrupt never reaches a task
    // that is being destroyed.
    std::lock_guard<std::mutex> hold(task_lock_);
    current_task_ = nullptr;
  }
  engine_.destroy_task(task);
  return succeeded;
}

void TMainTask::Interrupt() {
  std::lock_guard<std::mutex> hold(task_lock_);
  // The flag first: a task woken by its interrupt must find its reports
  // already dropped.
  Terminate();
  if (current_task_ != nullptr && !interrupted_.load()) {
    current_task_->Interrupt();
    interrupted_.store(true);
  }
}

void TMainTask::PostStatus(const char* text) {
  if (Terminated()) return;
  status_text_ = text;
  ShowUnlessStopped([this] { target_->ShowStatusText(status_text_); });
}

void TMainTask::PostHistory(const char* text) {
  if (Terminated()) return;
  history_text_ = text;
  ShowUnlessStopped([this] { target_->AddHistoryLine(history_text_); });
}

void TMainTask::PostProgress(int32_t done, int32_t total) {
  if (Terminated()) return;
  progress_done_ = done;
  progress_total_ = total;
  ShowUnlessStopped([this] { target_->ShowProgress(progress_done_, progress_total_); });
}

void TMainTask::ShowUnlessStopped(const std::function<void()>& show) {
  Synchronize([this, &show] {
    if (!Terminated()) show();
  });
}
