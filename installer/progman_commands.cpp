/*
 * Builds the bracketed command strings that ProgramManager::Execute parses. In both lists a
 * command that selects a group comes before AddItem, because the item goes into whichever group is
 * current.
 */
#include "installer/progman_commands.h"

QString AddItemCommand(const QString& target_folder) {
  return QStringLiteral("[AddItem(\"") + target_folder + kProgramFileName +
         QStringLiteral("\", ") + kProductName + QStringLiteral(")]");
}

QStringList GroupCommands(const QString& target_folder) {
  const QString product = kProductName;
  return {QStringLiteral("[CreateGroup(") + product + QStringLiteral(")]"),
          QStringLiteral("[ShowGroup(") + product + QStringLiteral(")]"),
          AddItemCommand(target_folder)};
}

QStringList StartupCommands(const QString& target_folder) {
  return {QStringLiteral("[ShowGroup(Startup, 4)]"), AddItemCommand(target_folder)};
}
