// The program folder: where the settings file, the state file and the error
// log live, whatever the current folder is.
#pragma once

#include <string>

namespace platform {

// The name of the environment variable that overrides the program folder.
// When it is set and not empty, its value (with a "/" appended when it does
// not end in one) is the program folder instead of the executable's folder,
// so tests can run in short temporary folders.
inline constexpr const char kProgramFolderVariable[] = "QUORVANE_PROGRAM_DIR";

// The folder of the running executable (from /proc/self/exe), ending in "/",
// or the override above. An empty string when neither can be found.
// Read afresh on every call; any thread may call it (while no thread changes
// the environment).
std::string ProgramFolder();

}  // namespace platform
