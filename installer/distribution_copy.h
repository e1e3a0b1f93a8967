// Copying the distribution's files from the installer's folder into the
// folder the user chose.
#pragma once

#include <QString>
#include <QStringList>

// Copies every file of DistributionFiles() that lies in `source_folder` into
// `target_folder` (both end in "/"); with `program_files_only`, only the
// program files. The file named `own_name` (the installer) is never copied.
//
// The target folder is created when missing (one level: a missing parent is
// not created, and then no file is copied), and so is a file's own folder
// level below it. A listed file missing from the source folder is left out;
// a source that is a symbolic link or not a regular file is not copied (and
// counts as a failure). Each copy is
// written into a new file beside its target and renamed over it when
// complete, so an existing file, a running program and a symbolic link alike
// are replaced (never written through), and the copy keeps the source's
// permission bits, run bits among them.
//
// Returns the names of the listed files that lie in the source folder but
// could not be copied; empty when everything went over.
QStringList CopyDistribution(const QString& source_folder, const QString& target_folder,
                             bool program_files_only, const QString& own_name);
