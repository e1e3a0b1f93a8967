// The status window: the program's main form. Mostly hidden, it shows the
// history of the agent's runs and, in its status bar, the running task's
// progress and status text. Its one-second timer answers a second start of
// the program and collects an agent run that ended.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

#include "app/agent_engine.h"
#include "app/main_task.h"

class QCloseEvent;
class QHideEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QShowEvent;
class QTimer;
struct ProgramContext;

class TProgramStatusDialog : public QWidget, public AgentReportTarget {
 public:
  // Reads and writes the stores of `program`, which outlives the window.
  // `engine` is what agent runs call (tests pass their own).
  explicit TProgramStatusDialog(ProgramContext& program,
                                const AgentEngine& engine = LinkedEngine());
  ~TProgramStatusDialog() override;

  // True when "POP3 Server", "POP3 Account" and "POP3 Password" are all set.
  bool MailboxConfigured() const;

  // The commands of the buttons (and of the icon's menu).
  void RunClick();
  void StopClick();
  void ExitClick();

  // The session is ending (the platform asks the program to end): exit as
  // Exit does, interrupting a run first.
  void EndSession();

  // Report targets of the agent thread (window thread).
  void ShowStatusText(const std::string& text) override;
  void AddHistoryLine(const std::string& text) override;
  void ShowProgress(int32_t done, int32_t total) override;

  // The one-second tick; public so tests can drive it without waiting.
  void Timer1Timer();

  // The run, while one exists (tests look at it).
  TMainTask* AgentRun() const { return agent_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The end notification of the agent thread (window thread).
  void AgentThreadDone();
  // Frees an ended run and records its end (Timer1Timer, FormCloseQuery).
  void CollectRun();
  // Whether the window may really close now (see closeEvent).
  bool CanClose();
  // A second start of the program: bring this window (or the open control
  // center) to the front.
  void BringToFront();
  // Enables the controls for "a run exists" or "idle".
  void SetRunControls(bool running);

  ProgramContext& program_;
  AgentEngine engine_;

  bool exit_requested_ = false;
  bool agent_running_ = false;
  bool dialled_ = false;
  TMainTask* agent_ = nullptr;

  QListWidget* history_list_;
  QLabel* progress_panel_;
  QLabel* status_panel_;
  QPushButton* run_;
  QPushButton* settings_;
  QPushButton* exit_;
  QPushButton* stop_;
  QTimer* timer1_;
};
