/*
 * Launches the copied executable twice as a detached process, with the target folder as its
 * working directory.
 */
#include "installer/program_start.h"

#include <QProcess>

#include "installer/progman_commands.h"

void StartInstalledProgram(const QString& target_folder) {
  const QString program = target_folder + kProgramFileName;
  for (int start = 0; start < 2; ++start) QProcess::startDetached(program, {}, target_folder);
}
