// Starting the installed main program.
#pragma once

#include <QString>

// Starts target_folder + "quorvane" twice, detached, in that folder
// (target_folder ends in "/"). The main program starts with its status
// window hidden; the second start finds the first running, signals it and
// ends, and the first then shows its status window, so the user sees the
// program.
void StartInstalledProgram(const QString& target_folder);
