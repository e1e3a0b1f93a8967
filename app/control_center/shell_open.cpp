/*
 * Checks that the path is an existing file before passing it to the desktop as a file URL; a
 * folder is refused too, with the first message.
 */
#include "app/control_center/shell_open.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool ShellOpenFile(const QString& file, const std::function<void(const QString&)>& error) {
  const QString cannot = QStringLiteral("Cannot open ") + file;
  if (!QFileInfo(file).isFile()) {
    error(cannot);
    return false;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file))) {
    error(cannot + QStringLiteral(", no program is associated with opening this type of file"));
    return false;
  }
  return true;
}
