// The Hugo side of the site benchmark: the same forums and messages as
// Markdown content with front matter, and a minimal layout equivalent to the
// benchmark's own templates (a forum list, a page per forum listing its
// messages, a page per message with its text, its neighbours and a way back).
#pragma once

#include <string>

// Writes a Hugo project into `project` (an empty folder) from the forums in
// `data` (the content folder of the community). False when a forum cannot
// be read.
bool WriteHugoProject(const std::string& project, const std::string& data, int forums);
