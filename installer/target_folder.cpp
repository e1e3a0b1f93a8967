/*
 * Supplies the suggested target folder, adds the closing slash and checks what the user entered.
 */
#include "installer/target_folder.h"

#include <QDir>

#include "installer/desktop_entry.h"

QString DefaultTargetFolder() { return QDir::homePath() + QStringLiteral("/Quorvane"); }

QString WithTrailingSlash(const QString& text) {
  return text.endsWith(u'/') ? text : text + u'/';
}

QString TargetFolderProblem(const QString& folder) {
  // The first failing test decides the message. Empty text fails this one, and so does a path
  // starting with "~", which is not expanded.
  if (!folder.startsWith(u'/')) {
    return QStringLiteral("Please enter the folder as a full path, starting with \"/\".");
  }
  if (folder.contains(u'"')) {
    return QStringLiteral("The folder name must not contain a double quote (\").");
  }
  if (HoldsControlCharacter(folder)) {
    return QStringLiteral("The folder name must not contain a control character.");
  }
  return {};
}
