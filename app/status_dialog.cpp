#include "app/status_dialog.h"

#include <brontel/dialup.h>
#include <brontel/setup.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/date_time.h"
#include "app/program_icons.h"
#include "app/program_context.h"
#include "app/system_counters.h"
#include "app/taskbar_button.h"
#include "app/text_convert.h"

namespace {

constexpr int kSchedulerTickMs = 1000;
constexpr int kIdleMeterTickMs = 5000;
// How long each tick waits for a second start of the program.
constexpr int kInstanceWaitMs = 258;
// How long the idle icon shows when the run icon flashes.
constexpr int kFlashPauseMs = 200;
// How long a hint stays visible.
constexpr int kHintShowMs = 10000;
// The history list keeps this many lines before the newest.
constexpr int kHistoryLines = 128;
constexpr int kProgressPanelWidth = 75;
constexpr int kStatusPanelWidth = 640;
constexpr uint32_t kTrayIconIdentifier = 1001;
constexpr char kRunIcon[] = "MAINICON";
constexpr char kIdleIcon[] = "MAINICON2";

QPushButton* MakeButton(const char* name, const char* text, const char* hint, QWidget* parent) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(QString::fromLatin1(hint));
  button->setToolTipDuration(kHintShowMs);
  return button;
}

QLabel* MakePanel(const char* name, int width, QWidget* parent) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFixedWidth(width);
  // Server and mail texts are shown as they are, never as markup.
  panel->setTextFormat(Qt::PlainText);
  return panel;
}

// The icon's tip: the program's title, and the profile's name (the prefix
// without its "_") for any profile but the default.
QString TrayTip(const std::string& profile_prefix) {
  QString tip = QCoreApplication::applicationName();
  if (profile_prefix.empty()) return tip;
  return tip + QStringLiteral(" (") + FromCp1252(profile_prefix.substr(0, profile_prefix.size() - 1)) +
         QStringLiteral(")");
}

}  // namespace

SchedulerClock SystemSchedulerClock() { return SchedulerClock{SystemTickCount, DialUpBytesReceived}; }

TProgramStatusDialog::TProgramStatusDialog(ProgramContext& program, const AgentEngine& engine,
                                           SchedulerClock clock)
    // A dialog with system menu and minimize box: the window manager offers
    // no maximize (and the size is fixed, below).
    : TTrayIconForm(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                 Qt::WindowCloseButtonHint),
      program_(program),
      engine_(engine),
      clock_(clock) {
  setWindowTitle(QCoreApplication::applicationName());
  setWindowIcon(ProgramIcon("WINICON_STATUS"));

  history_list_ = new QListWidget(this);
  history_list_->setObjectName(QStringLiteral("HistoryList"));
  history_list_->setToolTipDuration(kHintShowMs);
  run_ = MakeButton("Run", "Run", "Check mail, and upload files as necessary", this);
  settings_ = MakeButton("Settings", "Settings...", "Open Quorvane Control Center", this);
  exit_ = MakeButton("Exit", "Exit", "Exit program", this);
  stop_ = MakeButton("Stop", "Stop", "Abort the update operation", this);
  stop_->setEnabled(false);

  // The settings highlight: a yellow rounded rectangle behind the button.
  auto* settings_cell = new QWidget(this);
  auto* cell_layout = new QGridLayout(settings_cell);
  cell_layout->setContentsMargins(0, 0, 0, 0);
  shape1_ = new QFrame(settings_cell);
  shape1_->setObjectName(QStringLiteral("Shape1"));
  shape1_->setStyleSheet(QStringLiteral("#Shape1 { background: yellow; border: none; border-radius: 6px; }"));
  shape1_->hide();
  auto* button_margin = new QVBoxLayout;
  button_margin->setContentsMargins(4, 4, 4, 4);
  button_margin->addWidget(settings_);
  cell_layout->addWidget(shape1_, 0, 0);
  cell_layout->addLayout(button_margin, 0, 0);
  settings_->raise();

  auto* status_bar = new QStatusBar(this);
  status_bar->setSizeGripEnabled(false);
  progress_panel_ = MakePanel("ProgressPanel", kProgressPanelWidth, this);
  progress_panel_->setAlignment(Qt::AlignCenter);
  status_panel_ = MakePanel("StatusPanel", kStatusPanelWidth, this);
  status_bar->addWidget(progress_panel_);
  status_bar->addWidget(status_panel_);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(run_);
  buttons->addWidget(settings_cell);
  buttons->addWidget(exit_);
  buttons->addWidget(stop_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(history_list_);
  layout->addLayout(buttons);
  layout->addWidget(status_bar);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  popup_menu1_ = new QMenu(this);
  popup_menu1_->setObjectName(QStringLiteral("PopupMenu1"));
  QAction* status1 = popup_menu1_->addAction(QStringLiteral("&Status"), this, [this] { Status1Click(); });
  QFont default_item = status1->font();
  default_item.setBold(true);
  status1->setFont(default_item);
  run_menu_item_ = popup_menu1_->addAction(QStringLiteral("&Run"), this, [this] { RunClick(); });
  run_menu_item_->setObjectName(QStringLiteral("RunMenuItem"));
  // A check item: a click toggles the mark. It blocks automatic runs and
  // disables Run; it is not stored.
  suspend_ = popup_menu1_->addAction(QStringLiteral("S&uspend"));
  suspend_->setObjectName(QStringLiteral("Suspend"));
  suspend_->setCheckable(true);
  setup_menu_item_ =
      popup_menu1_->addAction(QStringLiteral("&Setup..."), this, [this] { SetupMenuItemClick(); });
  setup_menu_item_->setObjectName(QStringLiteral("SetupMenuItem"));
  popup_menu1_->addSeparator();
  popup_menu1_->addAction(QStringLiteral("E&xit"), this, [this] { ExitClick(); });
  SetPopupMenu(popup_menu1_);

  connect(run_, &QPushButton::clicked, this, [this] { RunClick(); });
  connect(settings_, &QPushButton::clicked, this, [this] { SettingsClick(); });
  connect(exit_, &QPushButton::clicked, this, [this] { ExitClick(); });
  connect(stop_, &QPushButton::clicked, this, [this] { StopClick(); });
  connect(history_list_, &QListWidget::itemClicked, this, [this] { HistoryListClick(); });

  AddTrayIcon(kTrayIconIdentifier, kIdleIcon, TrayTip(program_.profile_prefix));

  // The flash back from the idle icon to the run icon, while a run exists.
  flash_back_ = new QTimer(this);
  flash_back_->setSingleShot(true);
  flash_back_->setInterval(kFlashPauseMs);
  connect(flash_back_, &QTimer::timeout, this, [this] { SetTrayIcon(kRunIcon); });
  session_end_grace_ = new QTimer(this);
  session_end_grace_->setSingleShot(true);
  session_end_grace_->setInterval(kSessionEndGraceMs);
  connect(session_end_grace_, &QTimer::timeout, this, [this] { AbandonRun(); });

  timer1_ = new QTimer(this);
  timer1_->setInterval(kSchedulerTickMs);
  connect(timer1_, &QTimer::timeout, this, [this] { Timer1Timer(); });
  timer1_->start();
  timer2_ = new QTimer(this);
  timer2_->setInterval(kIdleMeterTickMs);
  connect(timer2_, &QTimer::timeout, this, [this] { Timer2Timer(); });
  timer2_->start();
}

TProgramStatusDialog::~TProgramStatusDialog() {
  // A run still existing here was never collected (the loop ended while it
  // worked): stop it and wait for it rather than free a working thread.
  if (agent_ != nullptr) {
    timer1_->stop();
    timer2_->stop();
    // Taken out of reach of the events served below (nothing collects it).
    TMainTask* run = agent_;
    agent_ = nullptr;
    run->Interrupt();
    // Its reports wait for this thread: keep serving them until it ended.
    while (!run->wait(10)) QCoreApplication::processEvents();
    delete run;
    ClearRunningMainTask();
  }
}

bool TProgramStatusDialog::MailboxConfigured() const {
  TSetup* setup = program_.setup;
  return *setup->String("POP3 Server") != '\0' && *setup->String("POP3 Account") != '\0' &&
         *setup->String("POP3 Password") != '\0';
}

bool TProgramStatusDialog::ControlCenterVisible() const {
  return program_.control_center != nullptr && program_.control_center->isVisible();
}

RunConditionInputs TProgramStatusDialog::ReadRunConditions() {
  TSetup* setup = program_.setup;
  RunConditionInputs inputs;
  inputs.interval_minutes = setup->Number("Agent Run Time Interval");
  inputs.now = ToDateTime(QDateTime::currentDateTime());
  inputs.last_run = program_.state->DateTime("Last Agent Run Time");
  inputs.uptime_ms = clock_.tick_count();
  inputs.suspended = suspend_->isChecked();
  inputs.dial_up_on_demand = setup->Integer("Dial Up On Demand") != 0;
  inputs.dial_up_connected = !inputs.dial_up_on_demand && _HasRasConnection() != 0;
  inputs.idle_time_only = setup->Integer("Run During Idle Time Only") != 0;
  inputs.receive_rate = receive_rate_;
  inputs.mailbox_configured = MailboxConfigured();
  inputs.content_busy = program_.content_gate.Busy();
  return inputs;
}

void TProgramStatusDialog::RunClick() {
  if (!MailboxConfigured()) return;
  // A page preview still generating pages: the run waits for a later tick.
  if (!program_.content_gate.TryEnter(ContentUser::kAgentRun)) return;
  TSetup* setup = program_.setup;
  if (setup->Integer("Use dial-up Networking") != 0 && !_HasRasConnection()) {
    // Blocks the window thread until the dial ended (the engine bounds the
    // wait); the run starts whatever the outcome.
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
  SetTrayIcon(kRunIcon);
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

void TProgramStatusDialog::EndSession() {
  ExitClick();
  // A run still working was interrupted; the session waits for it only so
  // long, counted from its first end (a repeated one does not restart it).
  if (agent_ != nullptr && !session_end_grace_->isActive()) session_end_grace_->start();
}

void TProgramStatusDialog::AbandonRun() {
  if (agent_ == nullptr) return;  // collected in the meantime
  run_abandoned_ = true;
  // Not quit(): that first asks the windows to close, and this one refuses
  // while the run exists.
  QCoreApplication::exit(0);
}

void TProgramStatusDialog::ShowTrayIcon(bool shown) {
  if (shown) {
    AddTrayIcon(kTrayIconIdentifier, kIdleIcon, TrayTip(program_.profile_prefix));
  } else {
    RemoveTrayIcon();
  }
}

void TProgramStatusDialog::ShowWithoutTray() {
  if (!TrayIconShown()) ShowInFront();
}

void TProgramStatusDialog::SettingsClick() {
  shape1_->hide();
  SetupMenuItemClick();
}

void TProgramStatusDialog::SetupMenuItemClick() {
  if (program_.control_center != nullptr) program_.control_center->exec();
}

void TProgramStatusDialog::Status1Click() { ShowInFront(); }

void TProgramStatusDialog::HistoryListClick() {
  QListWidgetItem* selected = history_list_->currentItem();
  if (selected == nullptr) return;
  // Escaped, so a line from a mail or a server is shown as it stands.
  history_list_->setToolTip(QStringLiteral("<p style='white-space:pre-wrap'>") +
                            selected->text().toHtmlEscaped() + QStringLiteral("</p>"));
}

void TProgramStatusDialog::TrayIconClick(uint8_t button, QPoint at) {
  if (ControlCenterVisible()) {
    program_.control_center->raise();
    program_.control_center->activateWindow();
    return;
  }
  TTrayIconForm::TrayIconClick(button, at);
}

void TProgramStatusDialog::AgentThreadDone() {
  agent_running_ = false;
  if (exit_requested_) close();
}

void TProgramStatusDialog::Timer1Timer() {
  if (program_.instance_event.Wait(kInstanceWaitMs)) TrayIconClick(0, QPoint(0, 0));

  if (agent_ != nullptr) {
    if (agent_running_) {
      if (flash_counter_ < 1) {
        ++flash_counter_;
      } else {
        // Back to the run icon by a timer, so the idle icon is painted.
        SetTrayIcon(kIdleIcon);
        flash_back_->start();
        flash_counter_ = 0;
      }
    } else {
      CollectRun();
    }
    return;
  }
  if (ControlCenterVisible()) return;  // no run while the control center is open

  const RunConditionInputs inputs = ReadRunConditions();
  if (AutomaticRunDue(inputs)) {
    RunClick();
    return;
  }
  const bool available = RunAvailable(inputs);
  run_->setEnabled(available);
  run_menu_item_->setEnabled(available);
  if (!available) {
    const bool was_clear = !highlight_toggle_;
    highlight_toggle_ = !highlight_toggle_;
    shape1_->setVisible(was_clear && !inputs.mailbox_configured);
  }
}

void TProgramStatusDialog::Timer2Timer() {
  const std::optional<uint32_t> count = clock_.dial_up_bytes_received();
  if (count) {
    const uint32_t tick = clock_.tick_count();
    if (last_tick_ != 0) receive_rate_ = ReceiveRate(*count, last_byte_count_, tick, last_tick_);
    last_byte_count_ = *count;
    last_tick_ = tick;
  } else {
    // No dial-up interface: no traffic, and a new connection starts a new
    // measurement.
    receive_rate_ = 0;
    last_tick_ = 0;
  }
  if (!tray_check_done_) {
    if (!isVisible() && !ControlCenterVisible() &&
        program_.setup->Integer("Hide System Tray Icon") != 0) {
      RemoveTrayIcon();
    }
    tray_check_done_ = true;
  }
}

void TProgramStatusDialog::CollectRun() {
  if (dialled_) _HangUpRas();
  flash_back_->stop();
  delete agent_;  // waits the moment until the thread has really ended
  agent_ = nullptr;
  ClearRunningMainTask();
  program_.content_gate.Leave();
  status_panel_->setText(QStringLiteral("Idle"));
  progress_panel_->clear();
  SetRunControls(false);

  const QDateTime now = QDateTime::currentDateTime();
  program_.state->DateTime("Last Agent Run Time", ToDateTime(now));
  history_list_->addItem(QStringLiteral("Completed task on ") + ShortDateLongTime(now));
  history_list_->setCurrentRow(history_list_->count() - 1);
  SetTrayIcon(kIdleIcon);
}

void TProgramStatusDialog::SetRunControls(bool running) {
  run_->setEnabled(!running);
  settings_->setEnabled(!running);
  stop_->setEnabled(running);
  if (!running) exit_->setEnabled(true);
  run_menu_item_->setEnabled(!running);
  setup_menu_item_->setEnabled(!running);
  suspend_->setEnabled(!running);
}

bool TProgramStatusDialog::CanClose() {
  if (!exit_requested_) {
    // The close box only hides the window; while no notification area
    // shows the icon it is minimized instead, so it can still be reached.
    if (TrayIconShown()) {
      hide();
    } else {
      showMinimized();
    }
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
    TTrayIconForm::closeEvent(event);
    QCoreApplication::quit();
  } else {
    event->ignore();
  }
}

void TProgramStatusDialog::showEvent(QShowEvent* event) {
  TPersistentState* state = program_.state;
  // Spontaneous events only tell of the window system (un)minimizing it.
  // The position kept is the client area's, as hideEvent stores it: the
  // window manager's frame lies around it and never shifts it.
  if (!event->spontaneous() && state->Integer("Status Window") != 0) {
    setGeometry(QRect(QPoint(static_cast<int32_t>(state->Number("Status Window - Left")),
                             static_cast<int32_t>(state->Number("Status Window - Top"))),
                      size()));
  }
  // The icon is the way to the window: no task-bar button while it shows.
  if (!event->spontaneous() && TrayIconShown()) KeepOffTaskBar(this);
  TTrayIconForm::showEvent(event);
}

void TProgramStatusDialog::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) {
    TPersistentState* state = program_.state;
    state->Integer("Status Window", 1);
    state->Number("Status Window - Left", static_cast<uint32_t>(geometry().x()));
    state->Number("Status Window - Top", static_cast<uint32_t>(geometry().y()));
  }
  TTrayIconForm::hideEvent(event);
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
