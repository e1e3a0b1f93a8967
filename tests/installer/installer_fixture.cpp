/*
 * Gives a test a scratch home by rewriting environment variables in SetUp and putting the saved
 * values back in TearDown. The remaining helpers lean on the Qt event loop of one process-wide
 * application object: a polling timer answers modal windows from inside their nested loops, and
 * WaitUntil pumps events between checks. Running programs are found through the exe links under
 * /proc.
 */
#include "tests/installer/installer_fixture.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <memory>

namespace installertest {
namespace {

// Marks a variable that was absent, so TearDown can tell it from one set to the empty string.
constexpr char kUnset[] = "\1";

const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                                  "QUORVANE_PROGRAM_DIR"};

}  // namespace

QString DistributionFolder() { return QStringLiteral(QV_DISTRIBUTION_DIR "/"); }

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "installer_tests";
  static char* argv[] = {name, nullptr};
  // QApplication keeps referring to argc and argv for its whole life, so they are static too.
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
}

void WhenModalOpens(std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer;
  auto elapsed = std::make_shared<QElapsedTimer>();
  elapsed->start();
  // Ticks arrive even while a modal exec() blocks its caller, so arm this before the call that
  // opens the window.
  QObject::connect(timer, &QTimer::timeout, [timer, elapsed, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr && elapsed->elapsed() < 20000) return;
    // Stopped before `answer` runs: an answer that spins the event loop would otherwise be called
    // again.
    timer->stop();
    timer->deleteLater();
    if (modal != nullptr) answer(modal);
  });
  timer->start(20);
}

std::vector<pid_t> ProcessesRunning(const std::string& path) {
  std::vector<pid_t> found;
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return found;
  while (dirent* entry = readdir(processes)) {
    // Names that are no number, such as "self", become 0 and are skipped.
    const pid_t pid = static_cast<pid_t>(atoi(entry->d_name));
    if (pid <= 0) continue;
    char target[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t size = readlink(link.c_str(), target, sizeof target - 1);
    if (size > 0 && std::string(target, static_cast<size_t>(size)) == path) found.push_back(pid);
  }
  closedir(processes);
  return found;
}

bool WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (elapsed.elapsed() > timeout_ms) return false;
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
  return true;
}

void TemporaryHome::SetUp() {
  EnsureApplication();
  for (const char* name : kVariables) {
    const char* value = getenv(name);
    saved_.emplace_back(name, value ? value : kUnset);
  }
  setenv("HOME", Home().c_str(), 1);
  setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
  setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
  const std::string runtime = home_.File("runtime");
  // This makes "runtime" the one entry in a fresh home.
  mkdir(runtime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  unsetenv("QUORVANE_PROGRAM_DIR");
}

void TemporaryHome::TearDown() {
  for (const auto& [name, value] : saved_) {
    if (value == kUnset) {
      unsetenv(name.c_str());
    } else {
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
}

QString TemporaryHome::HomePath(const std::string& relative) const {
  return QString::fromStdString(home_.File(relative));
}

}  // namespace installertest
