// Draws the setup window, then the folder picker it opens from Browse...,
// into <folder>/setup_window.png and <folder>/folder_picker.png (the whole
// screen, so the picker's place shows). Usage: installer_screenshots <folder>.
// Uses a temporary home folder with a few folders to choose from.
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

#include "installer/setup_window.h"

namespace {

void Settle() {
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(25);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  QTemporaryDir home;
  for (const char* folder : {"Documents", "Music", "Pictures", "Projects", "Quorvane"}) {
    QDir(home.path()).mkpath(QString::fromLatin1(folder));
  }
  setenv("HOME", home.path().toLocal8Bit().constData(), 1);
  QApplication application(argc, argv);
  const QDir out(QString::fromLocal8Bit(argv[1]));

  TForm1 window(QStringLiteral("/nonexistent/"), QStringLiteral("installer"));
  window.move(40, 40);
  window.show();
  Settle();
  const bool window_saved = window.grab().save(out.filePath(QStringLiteral("setup_window.png")));

  bool picker_saved = false;
  QTimer::singleShot(300, [&] {
    Settle();
    QWidget* picker = QApplication::activeModalWidget();
    QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    picker_saved = screen.save(out.filePath(QStringLiteral("folder_picker.png")));
    if (picker != nullptr) picker->close();
  });
  window.findChild<QPushButton*>(QStringLiteral("BriowseProgramFolder"))->click();
  if (!window_saved || !picker_saved) {
    std::fprintf(stderr, "cannot write the pictures into %s\n", argv[1]);
    return 1;
  }
  std::printf("%s\n%s\n", qPrintable(out.filePath(QStringLiteral("setup_window.png"))),
              qPrintable(out.filePath(QStringLiteral("folder_picker.png"))));
  return 0;
}
