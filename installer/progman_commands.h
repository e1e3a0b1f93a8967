// The Program Manager commands that register the main program: the interface
// between the setup window and the desktop-entry layer (ProgramManager).
#pragma once

#include <QString>
#include <QStringList>

// The main program's file name and the product name.
inline constexpr QLatin1String kProgramFileName("quorvane");
inline constexpr QLatin1String kProductName("Quorvane");

// "[AddItem(" + '"' + target_folder + "quorvane" + '"' + ", Quorvane)]";
// target_folder ends in "/".
QString AddItemCommand(const QString& target_folder);

// The program group: "[CreateGroup(Quorvane)]", "[ShowGroup(Quorvane)]" and
// the AddItem command, in that order.
QStringList GroupCommands(const QString& target_folder);

// The start-up entry: "[ShowGroup(Startup, 4)]", which makes the Startup
// group the current one, and the AddItem command.
QStringList StartupCommands(const QString& target_folder);
