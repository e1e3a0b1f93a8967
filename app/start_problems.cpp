/*
 * Words the problems met at start and at session end, and delivers them to the user. Two reports
 * go to standard error and the error log through SayAndLog. The folder check only returns its
 * text, which the caller hands to WarnAtStart for standard error and a message box.
 */
#include "app/start_problems.h"

#include <brontel/reporting.h>
#include <unistd.h>

#include <QMessageBox>
#include <QString>
#include <cstdio>

#include "app/profile.h"
#include "app/text_convert.h"
#include "platform/program_folder.h"

namespace {

// One line on standard error, and the same in the error log.
void SayAndLog(const std::string& text) {
  std::fprintf(stderr, "quorvane: %s\n", text.c_str());
  _LogError(text.c_str());
}

bool Writable(const std::string& path) { return access(path.c_str(), W_OK) == 0; }

}  // namespace

void ReportNoInstanceGuard(const std::string& prefix) {
  SayAndLog("Cannot make sure that only one Quorvane serves the profile \"" +
            profile::InstanceEventName(prefix) +
            "\" (another user's program may hold its name); not started.");
}

std::optional<std::string> UnwritableProgramFolder(const std::string& prefix) {
  const std::string folder = platform::ProgramFolder();
  std::string unwritable;
  // An empty folder leaves the path empty too, so the test after the loop must also look at the
  // folder itself.
  if (folder.empty() || !Writable(folder)) {
    unwritable = folder;
  } else {
    for (const std::string& file : {profile::SetupFileName(prefix), profile::StateFileName(prefix)}) {
      // A file that does not exist yet is no problem, since the folder was just found writable.
      if (access((folder + file).c_str(), F_OK) == 0 && !Writable(folder + file)) {
        unwritable = folder + file;
        break;
      }
    }
  }
  if (unwritable.empty() && !folder.empty()) return std::nullopt;
  return "The program folder cannot be written (" + unwritable +
         "): settings, the run state and the error log are not saved.";
}

void WarnAtStart(const std::string& text) {
  std::fprintf(stderr, "quorvane: %s\n", text.c_str());
  // On the heap because show() returns at once and the box must outlive this call; closing it
  // deletes it.
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Quorvane"), FromCp1252(text),
                              QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setTextFormat(Qt::PlainText);  // the folder's name is shown as it is
  box->show();
}

void ReportAbandonedRun(int grace_ms) {
  // Whole seconds, rounded down: 2500 ms is reported as 2.
  SayAndLog("The agent run did not end within " + std::to_string(grace_ms / 1000) +
            " seconds of the end of the session; the program ends without it.");
}
