/*
 * Copies the program folder into the caller's buffer, which needs 260 bytes; a longer result gives
 * "" instead of a cut path.
 */
#include <brontel/setup.h>

#include <string.h>

#include <string>

#include "platform/program_folder.h"

namespace {
constexpr size_t kProgramDirectorySize = 260;
}  // namespace

BRONTEL_C void GetProgramDirectory(char* directory) {
  const std::string folder = platform::ProgramFolder();
  if (folder.size() >= kProgramDirectorySize) {
    directory[0] = '\0';
    return;
  }
  memcpy(directory, folder.c_str(), folder.size() + 1);
}
