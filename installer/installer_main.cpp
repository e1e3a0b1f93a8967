/*
 * Opens the setup window over the folder of the running executable and stays in the message loop
 * until it ends.
 */
#include "installer/installer_main.h"

#include <QApplication>
#include <QFileInfo>

#include "installer/setup_window.h"

int InstallerMain(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvane installation"));
  // applicationFilePath needs the application object, so this line has to follow its construction.
  const QFileInfo own(QCoreApplication::applicationFilePath());
  TForm1 window(own.absolutePath() + u'/', own.fileName());
  window.show();
  return QApplication::exec();
}
