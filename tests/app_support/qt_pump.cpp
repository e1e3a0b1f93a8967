/*
 * Creates the one QApplication on first use and runs its event processing in short passes until a
 * test's condition holds.
 */
#include "tests/app_support/qt_pump.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include "tests/app_support/desktop_display.h"

namespace apptest {

void EnsureApplication() {
  // QApplication keeps references to argc and argv, so they must outlive it.
  static int argc = 1;
  static char name[] = "quorvane-test";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    TestDesktop();  // the desktop run's display, before Qt picks its platform
    auto* made = new QApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    return made;
  }();
  (void)application;
}

bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  // The condition is tested before the clock, so success in the last pass still counts.
  while (!done()) {
    if (clock.elapsed() > timeout_ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return true;
}

}  // namespace apptest
