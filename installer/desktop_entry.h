// The texts of the freedesktop.org files that stand for Program Manager's
// groups and items: desktop entries (applications and menu folders) and a
// menu file that merges a folder into the applications menu.
#pragma once

#include <QString>

// True when `text` holds a control character (C0, DEL or C1), which no
// Exec value can carry.
bool HoldsControlCharacter(const QString& text);

// The Exec value that starts the program at `program_path` without
// arguments: the path in double quotes with '"', '`', '$' and '\' escaped by
// a backslash, then, as in every string value, each backslash doubled, and
// each '%' written "%%". The path holds no control character.
QString ExecValue(const QString& program_path);

// An application entry named `name` that starts `program_path`; with a
// non-empty `category`, listed in that category only.
QString ApplicationEntry(const QString& name, const QString& program_path,
                         const QString& category);

// A menu folder's directory entry named `name`.
QString DirectoryEntry(const QString& name);

// A menu file that adds a folder `name` to the applications menu, described
// by the directory entry `directory_file` and holding the entries of
// `category`.
QString MenuFile(const QString& name, const QString& directory_file, const QString& category);
