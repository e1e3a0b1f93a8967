#include <brontel/setup.h>

#include <string.h>

#include <new>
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

BRONTEL_C TSetup* _OpenSetup(const char* file_name) {
  try {
    return new TSetup(file_name);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The store was made by _OpenSetup as a TSetup, so deleting it as one is
// right although the class, by its interface, has no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
BRONTEL_C void _CloseSetup(TSetup* setup) { delete setup; }
#pragma GCC diagnostic pop

BRONTEL_C TPersistentState* _OpenPersistentState(const char* file_name) {
  try {
    return new TPersistentState(file_name);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BRONTEL_C void _ClosePersistentState(TPersistentState* state) { delete state; }
