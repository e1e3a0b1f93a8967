// The first-run defaults: folders, the first forum, the first resource list
// and the run interval. They run at every start, but each step changes
// something only while its condition holds (a setting reads as empty or 0, a
// content file is missing), so after the first start they do nothing until
// the owner clears a setting or deletes a content file.
#pragma once

#include <string>

class TSetup;

// True when something of any kind (file, folder, any attribute) exists at
// path, found ignoring case as every existing name is.
bool FileFound(const std::string& path);

// Moves every entry of `from_folder` whose name matches `pattern` ("*.htm")
// into `to_folder`, creating that folder (one level) first. Both folders end
// in a separator. A move that fails (a file of that name already lies in
// the target) leaves that entry where it is.
void MoveMatchingFiles(const char* pattern, const std::string& from_folder,
                       const std::string& to_folder);

// Writes the defaults for the profile `prefix` into `setup` and the data
// folder, reading the first-run files that lie in the program folder
// ("Message forum.ztd", "initial sites.inf", templates "*.htm", "*.gif",
// "*.jpg"); each file is optional. Window thread, before any agent run.
void ApplyFirstRunDefaults(TSetup& setup, const std::string& prefix);
