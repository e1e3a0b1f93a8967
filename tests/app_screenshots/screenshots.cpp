// Draws the status window with a sample history, then with its icon menu
// open, into <folder>/status_window.png and <folder>/status_menu.png.
// Usage: app_screenshots <folder>. Uses its own temporary program folder.
#include <brontel/setup.h>
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include "app/program_context.h"
#include "app/status_dialog.h"

namespace {

// Pumps events for about half a second, 20 rounds with a 25 ms sleep each. One pass would not do,
// since painting and window mapping can queue further events that arrive only after a delay.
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
  QTemporaryDir program_folder;
  setenv("QUORVANE_PROGRAM_DIR", program_folder.path().toLocal8Bit().constData(), 1);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvane"));
  const QDir out(QString::fromLocal8Bit(argv[1]));

  ProgramContext& program = Program();
  program.setup = _OpenSetup("setup.ini");
  program.state = _OpenPersistentState("state.ini");
  {
    // The inner block destroys the window before the setup and state it reaches through the
    // program context are closed.
    TProgramStatusDialog window(program);
    for (const char* line : {"Connecting to mail.example.org", "3 new messages in Message forum",
                             "Sending Re: Meeting notes to mailing list(s)", "Generated 12 pages",
                             "Completed task on 12/21/26 10:30:31 AM"}) {
      window.AddHistoryLine(line);
    }
    window.ShowProgress(3, 12);
    window.ShowStatusText("Uploading qv_msg12.htm");
    window.resize(720, 320);
    window.move(40, 40);
    window.show();
    Settle();
    // Taken before the menu opens, so that the first picture shows the window alone.
    const bool window_saved = window.grab().save(out.filePath(QStringLiteral("status_window.png")));

    // popup() returns at once, where exec() would block until the menu closed, so the lines below
    // can draw the open menu and photograph it.
    window.PopupMenu()->popup(window.mapToGlobal(QPoint(120, 80)));
    Settle();
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window id 0 means the whole screen. The window lies at 40,40 and is 720 by 320, so its
    // content fits in the 800 by 400 cut.
    const QPixmap desktop = screen->grabWindow(0, 0, 0, 800, 400);
    // Where the platform cannot read the screen the pixmap is null, and the picture then holds the
    // menu alone.
    const QPixmap shot = desktop.isNull() ? window.PopupMenu()->grab() : desktop;
    const bool menu_saved = shot.save(out.filePath(QStringLiteral("status_menu.png")));
    window.PopupMenu()->hide();
    if (!window_saved || !menu_saved) {
      std::fprintf(stderr, "cannot write the pictures into %s\n", argv[1]);
      return 1;
    }
  }
  _CloseSetup(program.setup);
  _ClosePersistentState(program.state);
  std::printf("%s\n%s\n", qPrintable(out.filePath(QStringLiteral("status_window.png"))),
              qPrintable(out.filePath(QStringLiteral("status_menu.png"))));
  return 0;
}
