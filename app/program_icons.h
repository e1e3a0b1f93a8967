// The program's icons, by their resource names: "MAINICON" (the icon during
// a run), "MAINICON2" (idle), "WINICON_STATUS" (the status window). Any other
// name gives the program's own default icon.
#pragma once

#include <QIcon>

QIcon ProgramIcon(const char* name);
