// 10,000 progress reports from a task on the agent thread through the live
// synchronous hand-over to the window thread. Prints the total time and the
// slowest single round trip (report made to report shown and returned).
#include <brontel/task.h>

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/main_task.h"

namespace {

constexpr int32_t kReports = 10000;

using Clock = std::chrono::steady_clock;

std::atomic<ReportProgressFunction> progress_callback{nullptr};
Clock::duration total{};
Clock::duration slowest{};

// The one task of the run: reports its progress kReports times.
class ReportingTask : public TTask {
 public:
  ReportingTask() : TTask(nullptr, nullptr) {}
  int32_t Run() override {
    const ReportProgressFunction report = progress_callback.load();
    const Clock::time_point start = Clock::now();
    for (int32_t done = 1; done <= kReports; ++done) {
      const Clock::time_point before = Clock::now();
      report(done, kReports);
      slowest = std::max(slowest, Clock::now() - before);
    }
    total = Clock::now() - start;
    return 0;  // ends the run after this task's chain step
  }
};

class CountingTarget : public AgentReportTarget {
 public:
  void ShowStatusText(const std::string&) override {}
  void AddHistoryLine(const std::string&) override {}
  void ShowProgress(int32_t done, int32_t) override { last_shown = done; }
  int32_t last_shown = 0;
};

int32_t Initialize(TSetup*, TPersistentState*) { return 1; }
int32_t Uninitialize() { return 1; }
void SetReports(ReportTextFunction, ReportTextFunction, ReportProgressFunction progress) {
  progress_callback = progress;
}
// Only the first task of the run does anything; the others are unknown.
TTask* CreateTask(const char* name) {
  return std::string(name) == "MAIL RETRIEVAL" ? new ReportingTask : nullptr;
}
void DestroyTask(TTask* task) { delete static_cast<ReportingTask*>(task); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QObject window;
  CountingTarget target;
  const AgentEngine engine{Initialize, Uninitialize, SetReports, CreateTask, DestroyTask};
  TMainTask run(&window, &target, nullptr, nullptr, engine);
  run.Begin([] { QCoreApplication::quit(); });
  QCoreApplication::exec();
  run.wait();

  using std::chrono::duration_cast;
  using std::chrono::microseconds;
  const long long total_us = duration_cast<microseconds>(total).count();
  std::printf("progress reports handed over: %d (last shown %d)\n", kReports, target.last_shown);
  std::printf("total: %lld us, mean round trip: %lld us, slowest round trip: %lld us\n", total_us,
              total_us / kReports, static_cast<long long>(duration_cast<microseconds>(slowest).count()));
  return target.last_shown == kReports ? 0 : 1;
}
