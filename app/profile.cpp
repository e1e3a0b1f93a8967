/*
 * Builds each name by plain joining, with no disk access and no check of the characters in the
 * prefix.
 */
#include "app/profile.h"

namespace profile {

std::string PrefixFromArguments(int argc, const char* const* argv) {
  if (argc < 2) return {};
  return std::string(argv[1]) + "_";
}

std::string InstanceEventName(const std::string& prefix) { return prefix + "Quorvane"; }

std::string SetupFileName(const std::string& prefix) { return prefix + "setup.ini"; }

std::string StateFileName(const std::string& prefix) { return prefix + "state.ini"; }

std::string DefaultDataFolder(const std::string& program_folder, const std::string& prefix) {
  // No separator is added between the parts: "/opt/q/" and "work_" give "/opt/q/work_Data", and an
  // empty prefix gives "/opt/q/Data".
  return program_folder + prefix + "Data";
}

std::string DefaultSiteFolder(const std::string& program_folder, const std::string& prefix) {
  return program_folder + prefix + "HTML Cache";
}

std::string DefaultTemplateFolder(const std::string& program_folder) {
  return program_folder + "HTML Templates";
}

}  // namespace profile
