// The profile a process serves and the names built from its prefix.
//
// The prefix is the first command-line argument followed by "_" (an empty
// first argument gives "_"), or empty without arguments. Settings file, state
// file, single-instance event and default data and site folders carry it;
// the template folder does not: all profiles share it.
#pragma once

#include <string>

namespace profile {

std::string PrefixFromArguments(int argc, const char* const* argv);

// P + "Quorvane".
std::string InstanceEventName(const std::string& prefix);
// P + "setup.ini" and P + "state.ini", as given to the stores' open functions
// (which place them in the program folder).
std::string SetupFileName(const std::string& prefix);
std::string StateFileName(const std::string& prefix);
// program folder + P + "Data" and program folder + P + "HTML Cache", without
// a trailing separator; `program_folder` ends in one.
std::string DefaultDataFolder(const std::string& program_folder, const std::string& prefix);
std::string DefaultSiteFolder(const std::string& program_folder, const std::string& prefix);
// program folder + "HTML Templates", without a trailing separator.
std::string DefaultTemplateFolder(const std::string& program_folder);

}  // namespace profile
