// What keeps the program from working as it should, said where the user can
// see it: on standard error, in the error log, and (for what the program
// survives) in a message box.
#pragma once

#include <optional>
#include <string>

class QWidget;

// No single-instance guard can be made for the profile of `prefix`: the
// program must not run, as a second instance would write the same files.
// Says so on standard error and in the error log.
void ReportNoInstanceGuard(const std::string& prefix);

// The text to show when the program folder, or a store file of the profile
// that already exists there, cannot be written: every setting would be lost.
// Nothing when all can be written.
std::optional<std::string> UnwritableProgramFolder(const std::string& prefix);

// Says `text` on standard error and in a message box that does not hold up
// the start. Window thread, with the application object made.
void WarnAtStart(const std::string& text);

// An agent run that did not end within the grace period after the session
// ended: says so on standard error and in the error log.
void ReportAbandonedRun(int grace_ms);
