#include "platform/program_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <vector>

namespace platform {
namespace {

std::string WithTrailingSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder;
}

// The executable's full path; the link target can be longer than any fixed
// buffer, so the buffer grows until readlink no longer fills it.
std::string ExecutablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::string();
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::string ProgramFolder() {
  const char* override_folder = getenv(kProgramFolderVariable);
  if (override_folder != nullptr && *override_folder != '\0') return WithTrailingSlash(override_folder);
  const std::string executable = ExecutablePath();
  const size_t slash = executable.rfind('/');
  if (slash == std::string::npos) return std::string();
  return executable.substr(0, slash + 1);
}

}  // namespace platform
