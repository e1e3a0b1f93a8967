// Opening a file with the desktop's program for its type (a page in the
// browser, a document in its editor), never through a shell command line.
#pragma once

#include <QString>

#include <functional>

// Asks the desktop to open `file`. False after telling `error` "Cannot open "
// + file when the file does not exist, and that no program is associated
// with opening this type of file when the desktop has none.
bool ShellOpenFile(const QString& file, const std::function<void(const QString&)>& error);
