// The agent thread over scripted tasks: the order and conditions of the five
// tasks, the synchronous hand-over of reports to the window thread, and the
// stop protocol (a stop is never lost and never reaches a freed task).
#include "app/main_task.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "tests/app_support/qt_pump.h"
#include "tests/app_support/scripted_engine.h"

namespace {

using apptest::ScriptedEngine;
using apptest::ScriptedTask;

const char* const kTaskNames[] = {"MAIL RETRIEVAL", "MAIL DISPATCH", "HTML", "FILE MANAGEMENT",
                                  "FILE DELIVERY"};

// Records what reaches the window thread, and on which thread.
class RecordingTarget : public AgentReportTarget {
 public:
  void ShowStatusText(const std::string& text) override { Add("status " + text); }
  void AddHistoryLine(const std::string& text) override { Add("history " + text); }
  void ShowProgress(int32_t done, int32_t total) override {
    Add("progress " + std::to_string(done) + " of " + std::to_string(total));
  }
  std::vector<std::string> seen;
  bool all_on_window_thread = true;

 private:
  void Add(const std::string& entry) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
      all_on_window_thread = false;
    }
    seen.push_back(entry);
  }
};

class MainTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::EnsureApplication();
    ScriptedEngine::Get().Reset();
  }
  void TearDown() override { ScriptedEngine::Get().Reset(); }

  // Starts a run; `ended` becomes true when its end notification ran.
  void Begin() {
    run_ = std::make_unique<TMainTask>(&window_, &target_, nullptr, nullptr,
                                       ScriptedEngine::Get().Calls());
    run_->Begin([this] { ended_ = true; });
    EXPECT_EQ(RunningMainTask(), run_.get());
  }
  // Waits for the end notification, then frees the run as the status window
  // does.
  void Collect() {
    ASSERT_TRUE(apptest::PumpUntil([this] { return ended_; }));
    EXPECT_TRUE(run_->FinishedFlag());
    run_.reset();
    ClearRunningMainTask();
  }
  std::vector<std::string> Log() { return ScriptedEngine::Get().Log(); }

  QObject window_;
  RecordingTarget target_;
  std::unique_ptr<TMainTask> run_;
  bool ended_ = false;
};

TEST_F(MainTaskTest, FiveTasksRunInOrderAndReportsReachTheWindowInOrder) {
  for (const char* name : kTaskNames) ScriptedEngine::Get().ScriptReporting(name, 1);
  Begin();
  Collect();

  std::vector<std::string> expected_log = {"initialize", "reports on"};
  std::vector<std::string> expected_seen;
  for (const std::string name : kTaskNames) {
    expected_log.insert(expected_log.end(), {"create " + name, "run " + name, "destroy " + name});
    expected_seen.insert(expected_seen.end(),
                         {"status " + name + " status", "history " + name + " history",
                          "progress 1 of 1"});
  }
  expected_log.insert(expected_log.end(), {"reports off", "uninitialize"});
  EXPECT_EQ(Log(), expected_log);
  EXPECT_EQ(target_.seen, expected_seen);
  EXPECT_TRUE(target_.all_on_window_thread);
}

// Which tasks are made when HTML or FILE MANAGEMENT fail or are unknown.
TEST_F(MainTaskTest, UploadOnlyAfterPagesAndCleanUpSucceeded) {
  struct Case {
    int32_t html;            // -1: unknown to the engine
    int32_t file_management;
    std::vector<std::string> made;
  };
  const std::vector<std::string> mail = {"MAIL RETRIEVAL", "MAIL DISPATCH"};
  const Case cases[] = {
      {0, 1, {"HTML"}},
      {1, 0, {"HTML", "FILE MANAGEMENT"}},
      {-1, 1, {}},
      {1, -1, {"HTML"}},
      {1, 1, {"HTML", "FILE MANAGEMENT", "FILE DELIVERY"}},
      // The result is taken as its low 8 bits.
      {0x100, 1, {"HTML"}},
  };
  for (const Case& c : cases) {
    ScriptedEngine::Get().Reset();
    ScriptedEngine& engine = ScriptedEngine::Get();
    engine.ScriptReporting("MAIL RETRIEVAL", 0);  // mail results do not matter
    engine.ScriptReporting("MAIL DISPATCH", 0);
    if (c.html >= 0) engine.ScriptReporting("HTML", c.html);
    if (c.file_management >= 0) engine.ScriptReporting("FILE MANAGEMENT", c.file_management);
    engine.ScriptReporting("FILE DELIVERY", 1);
    ended_ = false;
    Begin();
    Collect();
    std::vector<std::string> made;
    for (const std::string& entry : Log()) {
      if (entry.rfind("run ", 0) == 0) made.push_back(entry.substr(4));
    }
    std::vector<std::string> expected = mail;
    expected.insert(expected.end(), c.made.begin(), c.made.end());
    EXPECT_EQ(made, expected) << "html " << c.html << ", file management " << c.file_management;
  }
}

TEST_F(MainTaskTest, StopDuringATaskInterruptsItOnceAndEndsTheRun) {
  ScriptedEngine& engine = ScriptedEngine::Get();
  std::atomic<bool> waiting{false};
  engine.Script("MAIL RETRIEVAL", [&](ScriptedTask& task) {
    ScriptedEngine::Get().History("before stop");
    waiting = true;
    const bool stopped = task.WaitForInterrupt(60000);
    // Reports after the stop are dropped: the window is not waited for.
    ScriptedEngine::Get().History("after stop");
    ScriptedEngine::Get().Progress(2, 3);
    return stopped ? 0 : 1;
  });
  for (const char* name : kTaskNames) {
    if (std::string(name) != "MAIL RETRIEVAL") engine.ScriptReporting(name, 1);
  }
  Begin();
  ASSERT_TRUE(apptest::PumpUntil([&] { return waiting.load(); }));
  run_->Interrupt();
  EXPECT_TRUE(run_->Interrupted());
  run_->Interrupt();  // a second stop interrupts nothing more
  Collect();

  EXPECT_EQ(Log(), (std::vector<std::string>{"initialize", "reports on", "create MAIL RETRIEVAL",
                                             "run MAIL RETRIEVAL", "interrupt MAIL RETRIEVAL",
                                             "destroy MAIL RETRIEVAL", "reports off",
                                             "uninitialize"}));
  EXPECT_EQ(target_.seen, std::vector<std::string>{"history before stop"});
}

// A Stop handled by the window thread while a report already waits for it:
// the report was handed over before the stop, but is shown after it, so it
// must be dropped there too.
TEST_F(MainTaskTest, ReportWaitingWhenStopIsPressedIsNotShown) {
  ScriptedEngine& engine = ScriptedEngine::Get();
  engine.Script("MAIL RETRIEVAL", [this](ScriptedTask&) {
    ScriptedEngine::Get().History("before stop");
    // The click is queued on the window thread before the next report.
    QMetaObject::invokeMethod(&window_, [this] { run_->Interrupt(); }, Qt::QueuedConnection);
    ScriptedEngine::Get().History("queued behind the stop");
    ScriptedEngine::Get().Status("queued behind the stop");
    ScriptedEngine::Get().Progress(1, 2);
    return 0;
  });
  for (const char* name : kTaskNames) {
    if (std::string(name) != "MAIL RETRIEVAL") engine.ScriptReporting(name, 1);
  }
  Begin();
  Collect();
  EXPECT_EQ(target_.seen, std::vector<std::string>{"history before stop"});
}

TEST_F(MainTaskTest, StopBetweenTasksInterruptsNothingAndMakesNoFurtherTask) {
  ScriptedEngine& engine = ScriptedEngine::Get();
  for (const char* name : kTaskNames) engine.ScriptReporting(name, 1);
  // The first task is given back while the window thread stops the run: it
  // is no longer published, so only the terminate flag is set.
  std::atomic<bool> stopped{false};
  engine.OnDestroy([&](const std::string& name) {
    if (name != "MAIL RETRIEVAL") return;
    QMetaObject::invokeMethod(&window_, [&] { run_->Interrupt(); }, Qt::BlockingQueuedConnection);
    stopped = true;
  });
  Begin();
  Collect();
  EXPECT_TRUE(stopped);
  const std::vector<std::string> log = Log();
  EXPECT_EQ(log, (std::vector<std::string>{"initialize", "reports on", "create MAIL RETRIEVAL",
                                           "run MAIL RETRIEVAL", "destroy MAIL RETRIEVAL",
                                           "reports off", "uninitialize"}));
}

// Stops at many moments of a run's life: whatever the moment, no task is
// made once Interrupt has returned, and the run still ends properly.
TEST_F(MainTaskTest, AStopIsNeverLost) {
  ScriptedEngine& engine = ScriptedEngine::Get();
  for (int round = 0; round < 200; ++round) {
    engine.Reset();
    std::atomic<bool> stop_returned{false};
    std::atomic<int> made_after_stop{0};
    engine.OnCreate([&](const std::string&) {
      if (stop_returned) ++made_after_stop;
    });
    for (const char* name : kTaskNames) {
      engine.Script(name, [round](ScriptedTask& task) {
        // Some tasks end at once, some wait a little for a stop.
        task.WaitForInterrupt(round % 3);
        return 1;
      });
    }
    ended_ = false;
    Begin();
    QThread::usleep(static_cast<unsigned long>(round * 37 % 2000));
    run_->Interrupt();
    stop_returned = true;
    Collect();
    EXPECT_EQ(made_after_stop.load(), 0) << "round " << round;
    const std::vector<std::string> log = Log();
    int open_tasks = 0;
    for (const std::string& entry : log) {
      if (entry.rfind("create ", 0) == 0) ++open_tasks;
      if (entry.rfind("destroy ", 0) == 0) --open_tasks;
    }
    EXPECT_EQ(open_tasks, 0);
    EXPECT_EQ(log.back(), "uninitialize");
  }
}

}  // namespace
