// The status window: the program's main form and its scheduler. Mostly
// hidden, it is reached through the notification-area icon, whose menu also
// runs, suspends and configures the agent. It shows the history of the runs
// and, in its status bar, the running task's progress and status text.
//
// Its one-second timer answers a second start of the program, flashes the
// icon during a run, collects a run that ended, starts automatic runs and
// keeps Run enabled only when a run could start. A five-second timer
// measures the dial-up traffic for "Run During Idle Time Only".
// Everything here runs on the window thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/agent_engine.h"
#include "app/main_task.h"
#include "app/run_conditions.h"
#include "app/tray_icon_form.h"

class QAction;
class QCloseEvent;
class QFrame;
class QHideEvent;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QShowEvent;
class QTimer;
struct ProgramContext;

// What the scheduler reads from the system; tests give their own.
struct SchedulerClock {
  uint32_t (*tick_count)();                            // ms since the system started
  std::optional<uint32_t> (*dial_up_bytes_received)();  // nothing: no dial-up interface
};
SchedulerClock SystemSchedulerClock();

class TProgramStatusDialog : public TTrayIconForm, public AgentReportTarget {
 public:
  // Reads and writes the stores of `program`, which outlives the window.
  // `engine` is what agent runs call and `clock` what the scheduler reads
  // (tests pass their own). Adds the notification-area icon; the window
  // itself is not shown.
  explicit TProgramStatusDialog(ProgramContext& program,
                                const AgentEngine& engine = LinkedEngine(),
                                SchedulerClock clock = SystemSchedulerClock());
  ~TProgramStatusDialog() override;

  // True when "POP3 Server", "POP3 Account" and "POP3 Password" are all set.
  bool MailboxConfigured() const;

  // The commands of the buttons and of the icon's menu.
  void RunClick();
  void StopClick();
  void ExitClick();
  void SettingsClick();
  void SetupMenuItemClick();
  void Status1Click();

  // How long the end of the session waits for an interrupted run.
  static constexpr int kSessionEndGraceMs = 5000;

  // The session is ending: the program may end, and exits as Exit does,
  // stopping a run first. When the run has not ended kSessionEndGraceMs
  // later, the window gives it up: the loop ends with RunAbandoned() set
  // and the run still existing (nothing may wait for it then).
  void EndSession();
  bool RunAbandoned() const { return run_abandoned_; }

  // At start: shows the window when no notification area shows the icon, so
  // the program is not invisible. A notification area that appears later
  // takes the icon, and the close box then hides the window again.
  void ShowWithoutTray();

  // Adds the notification-area icon (shown) or removes it; the schedule
  // sheet's box does so at once.
  void ShowTrayIcon(bool shown);

  // A click on the notification-area icon: the open control center comes to
  // the front for either button; otherwise as the tray form does.
  void TrayIconClick(uint8_t button, QPoint at) override;

  // Report targets of the agent thread.
  void ShowStatusText(const std::string& text) override;
  void AddHistoryLine(const std::string& text) override;
  void ShowProgress(int32_t done, int32_t total) override;

  // The two timers' ticks; public so tests can drive them without waiting.
  void Timer1Timer();
  void Timer2Timer();

  // The run, while one exists, and the last measured receive rate.
  TMainTask* AgentRun() const { return agent_; }
  int32_t ReceiveRateNow() const { return receive_rate_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void AgentThreadDone();
  void AbandonRun();
  // Frees an ended run and records its end.
  void CollectRun();
  bool CanClose();
  void HistoryListClick();
  // Enables the controls for "a run exists" or "idle".
  void SetRunControls(bool running);
  // What the conditions of a run read now.
  RunConditionInputs ReadRunConditions();
  // True while the control center exists and is shown.
  bool ControlCenterVisible() const;

  ProgramContext& program_;
  AgentEngine engine_;
  SchedulerClock clock_;

  bool exit_requested_ = false;
  bool agent_running_ = false;
  bool dialled_ = false;
  uint32_t last_byte_count_ = 0;
  uint32_t last_tick_ = 0;
  bool tray_check_done_ = false;
  int32_t receive_rate_ = 0;
  TMainTask* agent_ = nullptr;
  // The icon flashes once every two ticks during a run.
  int flash_counter_ = 0;
  // The settings highlight blinks while no mailbox is configured.
  bool highlight_toggle_ = false;
  bool run_abandoned_ = false;

  QListWidget* history_list_;
  QLabel* progress_panel_;
  QLabel* status_panel_;
  QPushButton* run_;
  QPushButton* settings_;
  QPushButton* exit_;
  QPushButton* stop_;
  QFrame* shape1_;
  QTimer* timer1_;
  QTimer* timer2_;
  QTimer* flash_back_;
  QTimer* session_end_grace_;
  QMenu* popup_menu1_;
  QAction* run_menu_item_;
  QAction* suspend_;
  QAction* setup_menu_item_;
};
