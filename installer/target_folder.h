// The folder the user types or picks for the installation.
#pragma once

#include <QString>

// The folder suggested at start: "Quorvane" in the user's home folder.
QString DefaultTargetFolder();

// `text` with "/" appended when it does not end in one.
QString WithTrailingSlash(const QString& text);

// Why `folder` cannot take the installation, as a message for the user; empty
// when it can. The program's path goes into Program Manager commands and
// desktop entries, which can carry neither a double quote nor a control
// character, and a desktop entry needs a full path.
QString TargetFolderProblem(const QString& folder);
