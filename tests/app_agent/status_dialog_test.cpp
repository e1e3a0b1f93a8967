// Agent runs through the status window, over scripted tasks and real stores:
// reports reach the window in order, every run ends with "Last Agent Run
// Time" and a "Completed task on " line (a stopped one too), and Exit during
// a run stops it and closes once it was collected.
#include "app/status_dialog.h"

#include <brontel/setup.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <QLabel>
#include <QListWidget>
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>

#include <algorithm>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program_context.h"
#include "tests/app_support/child_process.h"
#include "tests/app_support/desktop_display.h"
#include "tests/app_support/dial_up_provider.h"
#include "tests/app_support/screen_pixels.h"
#include "tests/app_support/qt_pump.h"
#include "tests/app_support/scripted_engine.h"
#include "tests/support/temp_dir.h"

namespace {

using apptest::ScriptedEngine;
using apptest::ScriptedTask;
using apptest::ScopedDialUpProvider;

const char* const kTaskNames[] = {"MAIL RETRIEVAL", "MAIL DISPATCH", "HTML", "FILE MANAGEMENT",
                                  "FILE DELIVERY"};

// The scheduler's view of the system, set by each test.
uint32_t fake_uptime_ms = 3600000;
std::optional<uint32_t> fake_received;
uint32_t FakeTickCount() { return fake_uptime_ms; }
std::optional<uint32_t> FakeReceived() { return fake_received; }

// Seconds since 1970 of the present local time, as the stores keep them.
long LocalSecondsNow() {
  const time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return static_cast<long>(now + local.tm_gmtoff);
}

class StatusDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QUORVANE_PROGRAM_DIR", folder_.path().c_str(), 1);
    apptest::EnsureApplication();
    ScriptedEngine::Get().Reset();
    Program().setup = _OpenSetup("t_setup.ini");
    Program().state = _OpenPersistentState("t_state.ini");
    ASSERT_NE(Program().setup, nullptr);
    ASSERT_NE(Program().state, nullptr);
    for (const char* key : {"POP3 Server", "POP3 Account", "POP3 Password"}) {
      Program().setup->String(key, "x");
    }
    fake_uptime_ms = 3600000;
    fake_received.reset();
    MakeDialog();
  }
  // A new status window, as at a start of the program.
  void MakeDialog() {
    dialog_.reset();
    dialog_ = std::make_unique<TProgramStatusDialog>(Program(), ScriptedEngine::Get().Calls(),
                                                     SchedulerClock{FakeTickCount, FakeReceived});
    history_ = dialog_->findChild<QListWidget*>("HistoryList");
    status_ = dialog_->findChild<QLabel*>("StatusPanel");
    progress_ = dialog_->findChild<QLabel*>("ProgressPanel");
    ASSERT_TRUE(history_ && status_ && progress_);
  }
  void TearDown() override {
    dialog_.reset();
    Program().profile_prefix.clear();
    if (apptest::DesktopDisplay* desktop = apptest::TestDesktop()) desktop->StartTray();
    _CloseSetup(Program().setup);
    _ClosePersistentState(Program().state);
    Program().setup = nullptr;
    Program().state = nullptr;
    ScriptedEngine::Get().Reset();
    unsetenv("QUORVANE_PROGRAM_DIR");
  }

  QPushButton* Button(const char* name) { return dialog_->findChild<QPushButton*>(name); }
  QAction* Action(const char* name) { return dialog_->findChild<QAction*>(name); }
  bool WaitCollected() {
    return apptest::PumpUntil([this] { return dialog_->AgentRun() == nullptr; });
  }
  std::string Line(int row) { return history_->item(row)->text().toStdString(); }
  std::string StateFileValue(const char* key) {
    return apptest::IniValueByPython(folder_.File("t_state.ini"), "Quorvane", key);
  }
  // A task that reports once and then waits until it is stopped.
  void ScriptWaitingForStop(const char* name, std::atomic<bool>* waiting) {
    ScriptedEngine::Get().Script(name, [waiting](ScriptedTask& task) {
      ScriptedEngine::Get().History("waiting");
      *waiting = true;
      task.WaitForInterrupt(60000);
      ScriptedEngine::Get().History("stopped");
      return 0;
    });
  }
  void ExpectRunRecorded() {
    ASSERT_GT(history_->count(), 0);
    const int last = history_->count() - 1;
    EXPECT_EQ(Line(last).rfind("Completed task on ", 0), 0u) << Line(last);
    EXPECT_EQ(history_->currentRow(), last);
    EXPECT_EQ(status_->text().toStdString(), "Idle");
    EXPECT_TRUE(progress_->text().isEmpty());
    EXPECT_TRUE(Button("Run")->isEnabled());
    EXPECT_TRUE(Button("Exit")->isEnabled());
    EXPECT_FALSE(Button("Stop")->isEnabled());
    // Written through to the prefixed state file, as local seconds.
    const long stored = std::stol(StateFileValue("Last Agent Run Time"));
    EXPECT_LE(std::labs(stored - LocalSecondsNow()), 120);
  }

  // The test desktop without its notification area, once Qt noticed; null
  // offscreen.
  static apptest::DesktopDisplay* StopTray() {
    apptest::DesktopDisplay* desktop = apptest::TestDesktop();
    if (desktop == nullptr) return nullptr;
    desktop->StopTray();
    EXPECT_TRUE(apptest::PumpUntil([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }, 5000));
    return desktop;
  }
  // Lets the window system catch up (the window manager frames and maps).
  static void Settle() { apptest::PumpUntil([] { return false; }, 300); }

  qvtest::TempDir folder_;
  std::unique_ptr<TProgramStatusDialog> dialog_;
  QListWidget* history_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* progress_ = nullptr;
};

TEST_F(StatusDialogTest, RunShowsReportsInOrderAndRecordsItsEnd) {
  ScriptedEngine& engine = ScriptedEngine::Get();
  for (const char* name : kTaskNames) engine.ScriptReporting(name, 1);
  // The progress panel, read on the window thread right after a report.
  std::string progress_shown;
  std::string status_shown;
  engine.Script("HTML", [&](ScriptedTask&) {
    ScriptedEngine::Get().Progress(7, 20);
    ScriptedEngine::Get().Status("Generating pages");
    QMetaObject::invokeMethod(
        dialog_.get(),
        [&] {
          progress_shown = progress_->text().toStdString();
          status_shown = status_->text().toStdString();
        },
        Qt::BlockingQueuedConnection);
    ScriptedEngine::Get().History("HTML history");
    return 1;
  });

  dialog_->RunClick();
  ASSERT_NE(dialog_->AgentRun(), nullptr);
  EXPECT_FALSE(Button("Run")->isEnabled());
  EXPECT_FALSE(Button("Settings")->isEnabled());
  EXPECT_TRUE(Button("Stop")->isEnabled());
  ASSERT_TRUE(WaitCollected());

  EXPECT_EQ(progress_shown, "7 of 20");
  EXPECT_EQ(status_shown, "Generating pages");
  ASSERT_EQ(history_->count(), 6);
  for (int row = 0; row < 5; ++row) EXPECT_EQ(Line(row), std::string(kTaskNames[row]) + " history");
  ExpectRunRecorded();
}

TEST_F(StatusDialogTest, StoppedRunIsRecordedToo) {
  std::atomic<bool> waiting{false};
  ScriptWaitingForStop("MAIL RETRIEVAL", &waiting);
  for (const char* name : kTaskNames) {
    if (std::string(name) != "MAIL RETRIEVAL") ScriptedEngine::Get().ScriptReporting(name, 1);
  }
  dialog_->RunClick();
  ASSERT_TRUE(apptest::PumpUntil([&] { return waiting.load(); }));
  dialog_->StopClick();
  EXPECT_FALSE(Button("Stop")->isEnabled());
  EXPECT_FALSE(Button("Exit")->isEnabled());
  dialog_->StopClick();  // once per run
  ASSERT_TRUE(WaitCollected());

  ASSERT_EQ(history_->count(), 2);
  EXPECT_EQ(Line(0), "waiting");
  ExpectRunRecorded();
  int interrupts = 0;
  for (const std::string& entry : ScriptedEngine::Get().Log()) {
    interrupts += entry == "interrupt MAIL RETRIEVAL" ? 1 : 0;
    EXPECT_NE(entry, "create MAIL DISPATCH");
  }
  EXPECT_EQ(interrupts, 1);
}

TEST_F(StatusDialogTest, ExitDuringARunStopsItAndClosesAfterCollecting) {
  std::atomic<bool> waiting{false};
  ScriptWaitingForStop("MAIL RETRIEVAL", &waiting);
  dialog_->show();
  dialog_->RunClick();
  ASSERT_TRUE(apptest::PumpUntil([&] { return waiting.load(); }));
  dialog_->ExitClick();
  EXPECT_TRUE(dialog_->isVisible()) << "closes only once the run ended";
  EXPECT_FALSE(Button("Exit")->isEnabled());
  EXPECT_FALSE(Button("Stop")->isEnabled());
  ASSERT_TRUE(WaitCollected());
  EXPECT_TRUE(apptest::PumpUntil([this] { return !dialog_->isVisible(); }));
  ExpectRunRecorded();
}

TEST_F(StatusDialogTest, WindowDestroyedDuringARunStopsAndWaitsForIt) {
  std::atomic<bool> waiting{false};
  ScriptWaitingForStop("MAIL RETRIEVAL", &waiting);
  dialog_->RunClick();
  ASSERT_TRUE(apptest::PumpUntil([&] { return waiting.load(); }));
  dialog_.reset();
  EXPECT_EQ(RunningMainTask(), nullptr);
  const std::vector<std::string> log = ScriptedEngine::Get().Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "uninitialize");
}

TEST_F(StatusDialogTest, CloseBoxHidesAndThePlaceSurvivesRestarts) {
  dialog_->show();
  dialog_->close();
  if (dialog_->TrayIconShown()) {
    EXPECT_FALSE(dialog_->isVisible());
  } else {
    // Without a notification area the window stays reachable.
    EXPECT_TRUE(dialog_->isMinimized());
  }
  dialog_->showNormal();
  const QPoint place(200, 150);
  dialog_->setGeometry(QRect(place, dialog_->size()));
  ASSERT_TRUE(apptest::PumpUntil([&] { return dialog_->geometry().topLeft() == place; }, 5000));
  dialog_->hide();
  EXPECT_EQ(StateFileValue("Status Window"), "1");
  EXPECT_EQ(StateFileValue("Status Window - Left"), "200");
  EXPECT_EQ(StateFileValue("Status Window - Top"), "150");
  // Each start goes back there, framed by the window manager, and stores the
  // same place again: the window does not creep.
  for (int start = 0; start < 3; ++start) {
    MakeDialog();
    dialog_->show();
    EXPECT_TRUE(apptest::PumpUntil([&] { return dialog_->geometry().topLeft() == place; }, 5000))
        << "start " << start;
    Settle();
    dialog_->hide();
    EXPECT_EQ(StateFileValue("Status Window - Left"), "200") << "start " << start;
    EXPECT_EQ(StateFileValue("Status Window - Top"), "150") << "start " << start;
  }
}

TEST_F(StatusDialogTest, NoRunWithoutAMailbox) {
  Program().setup->String("POP3 Password", "");
  dialog_->RunClick();
  EXPECT_EQ(dialog_->AgentRun(), nullptr);
  EXPECT_TRUE(ScriptedEngine::Get().Log().empty());
}

TEST_F(StatusDialogTest, HistoryKeepsTheNewestLines) {
  for (int line = 0; line < 129; ++line) dialog_->AddHistoryLine("line " + std::to_string(line));
  ASSERT_EQ(history_->count(), 129);
  dialog_->AddHistoryLine("newest");
  ASSERT_EQ(history_->count(), 129);
  EXPECT_EQ(Line(0), "line 1");
  EXPECT_EQ(Line(128), "newest");
  EXPECT_EQ(history_->currentRow(), 128);
  // Engine text is Windows-1252.
  dialog_->AddHistoryLine("caf\xe9 \x80");
  EXPECT_EQ(history_->item(128)->text(), QString::fromUtf8("café €"));
}

TEST_F(StatusDialogTest, SchedulerStartsADueRunAndKeepsRunDisabledUntilCollected) {
  for (const char* name : kTaskNames) ScriptedEngine::Get().ScriptReporting(name, 1);
  Program().setup->Integer("Dial Up On Demand", 1);
  EXPECT_EQ(dialog_->TrayIconName(), "MAINICON2");
  dialog_->Timer1Timer();  // never ran: due at once
  ASSERT_NE(dialog_->AgentRun(), nullptr);
  EXPECT_FALSE(Button("Run")->isEnabled());
  EXPECT_FALSE(Action("RunMenuItem")->isEnabled());
  EXPECT_FALSE(Action("Suspend")->isEnabled());
  EXPECT_EQ(dialog_->TrayIconName(), "MAINICON");
  ASSERT_TRUE(WaitCollected());
  ExpectRunRecorded();
  EXPECT_EQ(dialog_->TrayIconName(), "MAINICON2");
  // Just ran: the next tick starts nothing.
  dialog_->Timer1Timer();
  EXPECT_EQ(dialog_->AgentRun(), nullptr);
}

TEST_F(StatusDialogTest, WhatKeepsTheSchedulerFromStartingARun) {
  Program().setup->Integer("Dial Up On Demand", 1);
  QDialog control_center;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool run_enabled;
  };
  const Case cases[] = {
      {"up for 4 minutes", [] { fake_uptime_ms = 240000; }, true},
      {"suspended", [this] { Action("Suspend")->trigger(); }, false},
      {"no dial on demand and no connection",
       [] { Program().setup->Integer("Dial Up On Demand", 0); }, false},
      {"idle time only with traffic",
       [this] {
         Program().setup->Integer("Run During Idle Time Only", 1);
         fake_received = 0;
         dialog_->Timer2Timer();  // 0 bytes at 3600000 ms
         fake_received = 6000;
         fake_uptime_ms += 5000;
         dialog_->Timer2Timer();  // 6000 bytes in 5000 ms
         EXPECT_EQ(dialog_->ReceiveRateNow(), 1);
       },
       false},
      {"control center open",
       [&] {
         Program().control_center = &control_center;
         control_center.show();
       },
       true},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Program().setup->Integer("Dial Up On Demand", 1);
    c.arrange();
    dialog_->Timer1Timer();
    EXPECT_EQ(dialog_->AgentRun(), nullptr) << c.what;
    EXPECT_EQ(Button("Run")->isEnabled(), c.run_enabled) << c.what;
    EXPECT_EQ(Action("RunMenuItem")->isEnabled(), c.run_enabled) << c.what;
    control_center.hide();
    Program().control_center = nullptr;
  }
  EXPECT_TRUE(ScriptedEngine::Get().Log().empty());
}

TEST_F(StatusDialogTest, NoDialUpInterfaceMeansNoTraffic) {
  fake_received = 0;
  dialog_->Timer2Timer();
  fake_received = 60000;
  fake_uptime_ms += 5000;
  dialog_->Timer2Timer();
  EXPECT_EQ(dialog_->ReceiveRateNow(), 12);
  fake_received.reset();  // hung up
  dialog_->Timer2Timer();
  EXPECT_EQ(dialog_->ReceiveRateNow(), 0);
}

TEST_F(StatusDialogTest, SettingsHighlightBlinksWithoutAMailbox) {
  QWidget* shape = dialog_->findChild<QWidget*>("Shape1");
  ASSERT_NE(shape, nullptr);
  Program().setup->String("POP3 Server", "");
  dialog_->show();
  bool seen[3];
  for (bool& visible : seen) {
    dialog_->Timer1Timer();
    visible = shape->isVisible();
  }
  EXPECT_TRUE(seen[0]);
  EXPECT_FALSE(seen[1]);
  EXPECT_TRUE(seen[2]);
  EXPECT_FALSE(Button("Run")->isEnabled());
}

TEST_F(StatusDialogTest, IconClicksGoToTheOpenControlCenterFirst) {
  QMenu* menu = dialog_->PopupMenu();
  ASSERT_NE(menu, nullptr);
  dialog_->TrayIconClick(1, QPoint(10, 10));
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
  dialog_->TrayIconClick(0, QPoint(0, 0));
  EXPECT_TRUE(dialog_->isVisible());
  dialog_->hide();

  QDialog control_center;
  Program().control_center = &control_center;
  control_center.show();
  dialog_->TrayIconClick(1, QPoint(10, 10));
  dialog_->TrayIconClick(0, QPoint(0, 0));
  EXPECT_FALSE(menu->isVisible());
  EXPECT_FALSE(dialog_->isVisible());
  Program().control_center = nullptr;
}

TEST_F(StatusDialogTest, TextsFromServersAreShownAsPlainText) {
  dialog_->ShowStatusText("<b>bold</b>");
  EXPECT_EQ(status_->textFormat(), Qt::PlainText);
  EXPECT_EQ(status_->text(), QStringLiteral("<b>bold</b>"));
  dialog_->AddHistoryLine("<img src=x> & more");
  history_->setCurrentRow(0);
  emit history_->itemClicked(history_->item(0));
  EXPECT_TRUE(history_->toolTip().contains(QStringLiteral("&lt;img src=x&gt; &amp; more")));
}

// What the user reads: captions, hints and how long they show, the menu's
// items in order, and a window that is a fixed-size dialog with system menu
// and minimize box.
TEST_F(StatusDialogTest, CaptionsHintsMenuAndWindowForm) {
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
  } buttons[] = {
      {"Run", "Run", "Check mail, and upload files as necessary"},
      {"Settings", "Settings...", "Open Quorvane Control Center"},
      {"Exit", "Exit", "Exit program"},
      {"Stop", "Stop", "Abort the update operation"},
  };
  for (const auto& b : buttons) {
    QPushButton* button = Button(b.name);
    ASSERT_NE(button, nullptr) << b.name;
    EXPECT_EQ(button->text().toStdString(), b.caption);
    EXPECT_EQ(button->toolTip().toStdString(), b.hint);
    EXPECT_EQ(button->toolTipDuration(), 10000) << b.name;
  }
  EXPECT_EQ(history_->toolTipDuration(), 10000);
  EXPECT_FALSE(Button("Stop")->isEnabled());

  std::vector<std::string> items;
  for (QAction* action : dialog_->PopupMenu()->actions()) {
    items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  }
  EXPECT_EQ(items, (std::vector<std::string>{"&Status", "&Run", "S&uspend", "&Setup...", "-", "E&xit"}));
  EXPECT_TRUE(dialog_->PopupMenu()->actions().front()->font().bold()) << "the default item";
  EXPECT_TRUE(Action("Suspend")->isCheckable());

  EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Quorvane"));
  const Qt::WindowFlags flags = dialog_->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  dialog_->show();
  Settle();
  EXPECT_EQ(dialog_->minimumSize(), dialog_->maximumSize()) << "resizable";

  apptest::DesktopDisplay* desktop = apptest::TestDesktop();
  if (desktop == nullptr) return;
  // What the window manager makes of it.
  const std::vector<uint32_t> windows = desktop->ManagedWindows("Quorvane");
  ASSERT_EQ(windows.size(), 1u);
  const std::vector<std::string> actions = desktop->AllowedActions(windows[0]);
  auto allowed = [&](const char* action) {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
  };
  EXPECT_TRUE(allowed("_NET_WM_ACTION_MINIMIZE"));
  EXPECT_TRUE(allowed("_NET_WM_ACTION_CLOSE"));
  EXPECT_FALSE(allowed("_NET_WM_ACTION_MAXIMIZE_HORZ"));
  EXPECT_FALSE(allowed("_NET_WM_ACTION_MAXIMIZE_VERT"));
  EXPECT_FALSE(allowed("_NET_WM_ACTION_RESIZE"));
  // The icon leads to the window: no task-bar button, at every show.
  for (int show = 0; show < 2; ++show) {
    const std::vector<std::string> states = desktop->WindowStates(windows[0]);
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), states.end())
        << "show " << show;
    dialog_->hide();
    Settle();
    dialog_->show();
    Settle();
  }
}

// The icon's tip names the profile, but for the default one.
TEST_F(StatusDialogTest, TipNamesTheProfile) {
  EXPECT_EQ(dialog_->TrayIcon()->toolTip(), QStringLiteral("Quorvane"));
  Program().profile_prefix = "test_";
  MakeDialog();
  EXPECT_EQ(dialog_->TrayIcon()->toolTip(), QStringLiteral("Quorvane (test)"));
  Program().profile_prefix = std::string(70, 'p') + "_";
  MakeDialog();
  EXPECT_EQ(dialog_->TrayIcon()->toolTip(), QStringLiteral("Quorvane (") + QString(53, QLatin1Char('p')));
}

// "Hide System Tray Icon" with the notification area coming up only after
// the program (autostart before the panel): the icon stays hidden.
TEST_F(StatusDialogTest, HiddenIconStaysHiddenWhenTheTrayComesLater) {
  apptest::DesktopDisplay* desktop = StopTray();
  Program().setup->Integer("Hide System Tray Icon", 1);
  MakeDialog();
  EXPECT_FALSE(dialog_->TrayIconShown());
  dialog_->Timer2Timer();
  EXPECT_FALSE(dialog_->TrayIcon()->isVisible()) << "the hide was dropped without a tray";
  if (desktop == nullptr) return;
  ASSERT_TRUE(desktop->StartTray());
  Settle();
  EXPECT_FALSE(dialog_->TrayIcon()->isVisible());
  EXPECT_FALSE(dialog_->TrayIconShown());
  EXPECT_EQ(apptest::ScreenPixels(apptest::IconColour("MAINICON2")), 0) << "the icon is in the tray";
}

// Without a notification area the window shows at start and its close box
// minimizes it; once a notification area comes, the icon is there and the
// close box hides the window again.
TEST_F(StatusDialogTest, WithoutATrayTheWindowShowsUntilATrayComes) {
  apptest::DesktopDisplay* desktop = StopTray();
  MakeDialog();
  dialog_->ShowWithoutTray();
  EXPECT_TRUE(dialog_->isVisible());
  dialog_->close();
  EXPECT_TRUE(apptest::PumpUntil([this] { return dialog_->isMinimized(); }, 5000));
  if (desktop == nullptr) return;
  ASSERT_TRUE(desktop->StartTray());
  EXPECT_TRUE(apptest::PumpUntil([this] { return dialog_->TrayIconShown(); }, 5000));
  dialog_->showNormal();
  Settle();
  dialog_->close();
  EXPECT_FALSE(dialog_->isVisible());
  // With the tray there from the start, nothing shows.
  MakeDialog();
  dialog_->ShowWithoutTray();
  EXPECT_FALSE(dialog_->isVisible());
}

// During a run the icon shows the run colour and, every second tick, the
// idle colour for a moment: long enough to be painted. (On a busy machine a
// single flash may pass between two looks at the screen, so the screen is
// watched over a few of them.)
TEST_F(StatusDialogTest, RunIconFlashes) {
  std::atomic<bool> waiting{false};
  ScriptWaitingForStop("MAIL RETRIEVAL", &waiting);
  dialog_->RunClick();
  ASSERT_TRUE(apptest::PumpUntil([&] { return waiting.load(); }));
  EXPECT_EQ(dialog_->TrayIconName(), "MAINICON");
  const bool on_desktop = apptest::TestDesktop() != nullptr;
  bool idle_painted = false;
  for (int flash = 0; flash < 10 && !idle_painted; ++flash) {
    dialog_->Timer1Timer();
    EXPECT_EQ(dialog_->TrayIconName(), "MAINICON");
    dialog_->Timer1Timer();
    ASSERT_EQ(dialog_->TrayIconName(), "MAINICON2") << "the flash is over before anything was painted";
    ASSERT_TRUE(apptest::PumpUntil(
        [&] {
          if (on_desktop && !idle_painted) {
            idle_painted = apptest::ScreenPixels(apptest::IconColour("MAINICON2")) > 0;
          }
          return dialog_->TrayIconName() == "MAINICON";
        },
        5000));
    if (!on_desktop) break;
  }
  if (on_desktop) {
    EXPECT_TRUE(idle_painted) << "the tray never showed the idle colour during the run";
    EXPECT_TRUE(apptest::PumpUntil(
        [] { return apptest::ScreenPixels(apptest::IconColour("MAINICON")) > 0; }, 5000));
  }
  dialog_->StopClick();
  ASSERT_TRUE(WaitCollected());
  EXPECT_EQ(dialog_->TrayIconName(), "MAINICON2");
}

// A run with "Use dial-up Networking" and no connection dials first, through
// the provider, and hangs up the connection it made when it is collected.
TEST_F(StatusDialogTest, RunDialsFirstAndHangsUpWhenCollected) {
  ScopedDialUpProvider provider(folder_.File("script.txt"), "entry Office\n");
  ASSERT_TRUE(provider.Loaded());
  for (const char* name : kTaskNames) ScriptedEngine::Get().ScriptReporting(name, 1);
  Program().setup->Integer("Use dial-up Networking", 1);
  Program().setup->String("Dial-Up Networking Entry", "Office");
  Program().setup->String("Dial-Up Networking Account", "user");
  Program().setup->String("Dial-Up Networking Password", "secret");
  dialog_->RunClick();
  EXPECT_EQ(provider.Count("dials"), 1);
  EXPECT_EQ(provider.LastDial().rfind("Office", 0), 0u) << provider.LastDial();
  ASSERT_TRUE(WaitCollected());
  EXPECT_EQ(provider.Count("hang-ups"), 1);
  ExpectRunRecorded();
  // With the connection there already, nothing is dialled or hung up.
  provider.Script("entry Office\nconnection Office\n");
  provider.Reset();
  Program().state->DateTime("Last Agent Run Time", 0);
  dialog_->RunClick();
  ASSERT_TRUE(WaitCollected());
  EXPECT_EQ(provider.Count("dials"), 0);
  EXPECT_EQ(provider.Count("hang-ups"), 0);
}

}  // namespace
