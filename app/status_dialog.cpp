#include "app/status_dialog.h"

#include <brontel/dialup.h>
#include <brontel/setup.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/date_time.h"
#include "app/program_context.h"
#include "app/text_convert.h"

namespace {

constexpr int kSchedulerTickMs = 1000;
// How long each tick waits for a second start of the program.
constexpr int kInstanceWaitMs = 258;
// The history list keeps this many lines before the newest.
constexpr int kHistoryLines = 128;
constexpr int kProgressPanelWidth = 75;
constexpr int kStatusPanelWidth = 640;

QPushButton* MakeButton(const char* name, const char* text, const char* hint, QWidget* parent) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(QString::fromLatin1(hint));
  return button;
}

}  // namespace

TProgramStatusDialog::TProgramStatusDialog(ProgramContext& program, const AgentEngine& engine)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      program_(program),
      engine_(engine) {
  setWindowTitle(QCoreApplication::applicationName());

  history_list_ = new QListWidget(this);
  history_list_->setObjectName(QStringLiteral("HistoryList"));
  run_ = MakeButton("Run", "Run", "Check mail, and upload files as necessary", this);
  settings_ = MakeButton("Settings", "Settings...", "Open Quorvane Control Center", this);
  exit_ = MakeButton("Exit", "Exit", "Exit program", this);
  stop_ = MakeButton("Stop", "Stop", "Abort the update operation", this);
  stop_->setEnabled(false);

  auto* status_bar = new QStatusBar(this);
  status_bar->setSizeGripEnabled(false);
  progress_panel_ = new QLabel(this);
  progress_panel_->setObjectName(QStringLiteral("ProgressPanel"));
  progress_panel_->setFixedWidth(kProgressPanelWidth);
  progress_panel_->setAlignment(Qt::AlignCenter);
  status_panel_ = new QLabel(this);
  status_panel_->setObjectName(QStringLiteral("StatusPanel"));
  status_panel_->setFixedWidth(kStatusPanelWidth);
  status_bar->addWidget(progress_panel_);
  status_bar->addWidget(status_panel_);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {run_, settings_, exit_, stop_}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(history_list_);
  layout->addLayout(buttons);
  layout->addWidget(status_bar);

  connect(run_, &QPushButton::clicked, this, [this] { RunClick(); });
  connect(stop_, &QPushButton::clicked, this, [this] { StopClick(); });
  connect(exit_, &QPushButton::clicked, this, [this] { ExitClick(); });

  timer1_ = new QTimer(this);
  timer1_->setInterval(kSchedulerTickMs);
  connect(timer1_, &QTimer::timeout, this, [this] { Timer1Timer(); });
  timer1_->start();
}

TProgramStatusDialog::~TProgramStatusDialog() {
  // A run still existing here was never collected (the loop ended while it
  // worked): stop it and wait for it rather than free a working thread.
  if (agent_ != nullptr) {
    agent_->Interrupt();
    // Its reports wait for this thread: keep serving them until it ended.
    while (!agent_->wait(10)) QCoreApplication::processEvents();
    delete agent_;
    ClearRunningMainTask();
  }
}

bool TProgramStatusDialog::MailboxConfigured() const {
  TSetup* setup = program_.setup;
  return *setup->String("POP3 Server") != '\0' && *setup->String("POP3 Account") != '\0' &&
         *setup->String("POP3 Password") != '\0';
}

void TProgramStatusDialog::RunClick() {
  if (!MailboxConfigured()) return;
  TSetup* setup = program_.setup;
  if (setup->Integer("Use dial-up Networking") != 0 && !_HasRasConnection()) {
    // Blocks the window thread until the dial ended; the run starts anyway.
    dialled_ = _DialUpRas(nullptr, setup->String("Dial-Up Networking Entry"),
                          setup->String("Dial-Up Networking Account"),
                          setup->String("Dial-Up Networking Password")) != 0;
  }
  agent_running_ = true;
  agent_ = new TMainTask(this, this, program_.setup, program_.state, engine_);
  // The notification does not touch the thread object: it may run after the
  // window collected (and freed) a finished run.
  agent_->Begin([this] { AgentThreadDone(); });
  SetRunControls(true);
}

void TProgramStatusDialog::StopClick() {
  if (agent_ == nullptr || agent_->Interrupted()) return;
  agent_->Interrupt();
  stop_->setEnabled(false);
  exit_->setEnabled(false);
}

void TProgramStatusDialog::ExitClick() {
  exit_requested_ = true;
  close();
}

void TProgramStatusDialog::EndSession() { ExitClick(); }

void TProgramStatusDialog::AgentThreadDone() {
  agent_running_ = false;
  if (exit_requested_) close();
}

void TProgramStatusDialog::Timer1Timer() {
  if (program_.instance_event.Wait(kInstanceWaitMs)) BringToFront();
  if (agent_ != nullptr) {
    if (!agent_running_) CollectRun();
    return;
  }
}

void TProgramStatusDialog::CollectRun() {
  if (dialled_) _HangUpRas();
  delete agent_;  // waits the moment until the thread has really ended
  agent_ = nullptr;
  ClearRunningMainTask();
  status_panel_->setText(QStringLiteral("Idle"));
  progress_panel_->clear();
  SetRunControls(false);

  const QDateTime now = QDateTime::currentDateTime();
  program_.state->DateTime("Last Agent Run Time", ToDateTime(now));
  history_list_->addItem(QStringLiteral("Completed task on ") + ShortDateLongTime(now));
  history_list_->setCurrentRow(history_list_->count() - 1);
}

void TProgramStatusDialog::SetRunControls(bool running) {
  run_->setEnabled(!running);
  settings_->setEnabled(!running);
  stop_->setEnabled(running);
  if (!running) exit_->setEnabled(true);
}

void TProgramStatusDialog::BringToFront() {
  QWidget* front = program_.control_center != nullptr && program_.control_center->isVisible()
                       ? program_.control_center
                       : this;
  front->show();
  front->raise();
  front->activateWindow();
}

bool TProgramStatusDialog::CanClose() {
  if (!exit_requested_) {
    hide();  // the close box only hides the window
    return false;
  }
  if (agent_ == nullptr) return true;
  if (agent_->FinishedFlag()) {
    CollectRun();
    return true;
  }
  // Still working: stop it; its end notification closes the window again.
  if (!agent_->Interrupted()) {
    agent_->Interrupt();
    exit_->setEnabled(false);
    stop_->setEnabled(false);
  }
  return false;
}

void TProgramStatusDialog::closeEvent(QCloseEvent* event) {
  if (CanClose()) {
    event->accept();
    QCoreApplication::quit();
  } else {
    event->ignore();
  }
}

void TProgramStatusDialog::showEvent(QShowEvent* event) {
  TPersistentState* state = program_.state;
  // Spontaneous events only tell of the window system (un)minimizing it.
  if (!event->spontaneous() && state->Integer("Status Window") != 0) {
    move(state->Number("Status Window - Left"), state->Number("Status Window - Top"));
  }
  QWidget::showEvent(event);
}

void TProgramStatusDialog::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) {
    TPersistentState* state = program_.state;
    state->Integer("Status Window", 1);
    state->Number("Status Window - Left", static_cast<uint32_t>(x()));
    state->Number("Status Window - Top", static_cast<uint32_t>(y()));
  }
  QWidget::hideEvent(event);
}

void TProgramStatusDialog::ShowStatusText(const std::string& text) {
  status_panel_->setText(FromCp1252(text));
}

void TProgramStatusDialog::AddHistoryLine(const std::string& text) {
  if (history_list_->count() > kHistoryLines) delete history_list_->takeItem(0);
  history_list_->addItem(FromCp1252(text));
  history_list_->setCurrentRow(history_list_->count() - 1);
}

void TProgramStatusDialog::ShowProgress(int32_t done, int32_t total) {
  progress_panel_->setText(QString::number(done) + QStringLiteral(" of ") + QString::number(total));
}
