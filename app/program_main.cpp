#include "app/program_main.h"

#include <brontel/dialup.h>
#include <brontel/setup.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <memory>

#include "app/control_center/control_center.h"
#include "app/first_run.h"
#include "app/profile.h"
#include "app/program_context.h"
#include "app/session_end.h"
#include "app/start_problems.h"
#include "app/status_dialog.h"

namespace {

// The idle priority class of the process: the nicest value. Threads made
// from here on (the agent thread among them) inherit it.
constexpr int kIdleNice = 19;

// Runs the windows until the status window closes.
void RunWindows(int argc, char** argv, ProgramContext& program, const AgentEngine& engine) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvane"));
  // The status window is hidden most of the time and closing other windows
  // must not end the program: only the status window's close does.
  QApplication::setQuitOnLastWindowClosed(false);

  auto status_window = std::make_unique<TProgramStatusDialog>(program, engine);
  program.show_tray_icon = [window = status_window.get()](bool shown) { window->ShowTrayIcon(shown); };
  auto control_center = std::make_unique<TControlCenter>(program, engine);
  program.control_center = control_center.get();
  SessionEndWatcher session_end([&] { status_window->EndSession(); });
  // Without a notification area the window is the only sign of the program.
  status_window->ShowWithoutTray();
  if (const auto problem = UnwritableProgramFolder(program.profile_prefix)) WarnAtStart(*problem);

  setpriority(PRIO_PROCESS, 0, kIdleNice);
  QApplication::exec();
  program.control_center = nullptr;
  program.show_tray_icon = nullptr;
  if (status_window->RunAbandoned()) {
    // The session ended and the run's task did not return in time. Every
    // setting is already in its file (the stores write through); the stores
    // stay as they are, since the run's thread may still read them, and the
    // process ends without waiting for that thread.
    ReportAbandonedRun(TProgramStatusDialog::kSessionEndGraceMs);
    _exit(0);
  }
}

}  // namespace

int ProgramMain(int argc, char** argv, const AgentEngine& engine) {
  ProgramContext& program = Program();
  program.profile_prefix = profile::PrefixFromArguments(argc, argv);
  const std::string& prefix = program.profile_prefix;

  const auto claim = program.instance_event.Create(profile::InstanceEventName(prefix));
  if (claim == platform::SingleInstanceEvent::Outcome::kAlreadyExists) {
    platform::SingleInstanceEvent::Signal(profile::InstanceEventName(prefix));
    return 0;
  }
  // Unguarded, a second instance could write the same files.
  if (claim == platform::SingleInstanceEvent::Outcome::kFailed) {
    ReportNoInstanceGuard(prefix);
    return 1;
  }

  _LoadRasDLL();  // without the provider, dial-up is simply unavailable
  program.setup = _OpenSetup(profile::SetupFileName(prefix).c_str());
  program.state = _OpenPersistentState(profile::StateFileName(prefix).c_str());
  if (program.setup != nullptr && program.state != nullptr) {
    ApplyFirstRunDefaults(*program.setup, prefix);
    RunWindows(argc, argv, program, engine);
  }

  _CloseSetup(program.setup);
  _ClosePersistentState(program.state);
  program.setup = nullptr;
  program.state = nullptr;
  _UnloadRasDLL();
  program.instance_event.Close();
  return 0;
}
