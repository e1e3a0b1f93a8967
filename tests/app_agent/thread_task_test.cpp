// The preview thread: one function between the engine's initialize and
// uninitialize, on its own thread, with an end notification on the window
// thread and the free-on-end mode.
#include "app/thread_task.h"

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

TEST(ThreadTaskTest, RunsItsFunctionInsideTheEngineBracketAndFreesItself) {
  apptest::EnsureApplication();
  ScriptedEngine::Get().Reset();
  QObject window;
  std::atomic<bool> ran_elsewhere{false};
  bool notified_on_window_thread = false;
  bool ended = false;

  auto* preview = new TThreadTask(
      &window,
      [&] {
        ran_elsewhere = QThread::currentThread() != QCoreApplication::instance()->thread();
        ScriptedEngine::Get().Record("callback");
      },
      nullptr, nullptr, ScriptedEngine::Get().Calls());
  preview->SetEndNotification([&] {
    notified_on_window_thread = QThread::currentThread() == QCoreApplication::instance()->thread();
    ended = true;
  });
  preview->SetFreeOnEnd(true);
  preview->Start(QThread::NormalPriority);
  ASSERT_TRUE(apptest::PumpUntil([&] { return ended; }));
  // Freed by itself right after the notification (the sanitizer build would
  // report the thread object otherwise).
  QCoreApplication::processEvents();

  EXPECT_TRUE(ran_elsewhere);
  EXPECT_TRUE(notified_on_window_thread);
  EXPECT_EQ(ScriptedEngine::Get().Log(),
            (std::vector<std::string>{"initialize", "callback", "uninitialize"}))
      << "no report callbacks are registered";
  ScriptedEngine::Get().Reset();
}

// Deleting a preview thread that still works waits for it before anything of
// it goes: its function (and what the function holds) lives until it
// returned.
TEST(ThreadTaskTest, DeletingAWorkingThreadWaitsBeforeItsFunctionGoes) {
  apptest::EnsureApplication();
  ScriptedEngine::Get().Reset();
  QObject window;
  static std::atomic<bool> function_running{false};
  static std::atomic<bool> function_gone_while_running{false};
  std::atomic<bool> deleting{false};
  // Held only by the function: it goes when the function object goes.
  struct Probe {
    ~Probe() {
      if (function_running) function_gone_while_running = true;
    }
  };
  auto probe = std::make_shared<Probe>();
  auto* preview = new TThreadTask(
      &window,
      [probe, &deleting] {
        function_running = true;
        while (!deleting) QThread::msleep(1);
        QThread::msleep(100);  // still working while the owner deletes it
        function_running = false;
      },
      nullptr, nullptr, ScriptedEngine::Get().Calls());
  probe.reset();
  preview->Start(QThread::NormalPriority);
  ASSERT_TRUE(apptest::PumpUntil([] { return function_running.load(); }));
  deleting = true;
  delete preview;
  EXPECT_FALSE(function_gone_while_running);
  EXPECT_EQ(ScriptedEngine::Get().Log().back(), "uninitialize");
  ScriptedEngine::Get().Reset();
}

}  // namespace
