/*
 * Picks one library path, opens it and fills a table of function pointers for callers; the module
 * handle marks whether it is loaded, so a repeated load or unload does nothing.
 */
#include "platform/dialup_provider.h"

#include <dlfcn.h>
#include <stdlib.h>

#include "platform/program_folder.h"

namespace platform {
namespace {

template <class Function>
Function LookUp(void* module, const char* name) {
  // dlsym gives null for a name the library lacks, so a pointer needs a test before it is called.
  return reinterpret_cast<Function>(dlsym(module, name));
}

}  // namespace

std::string DialUpProviderPath() {
  const char* chosen = getenv(kDialUpProviderVariable);
  if (chosen != nullptr && *chosen != '\0') return chosen;
  const std::string folder = ProgramFolder();
  // A bare file name would make dlopen search the library path instead.
  if (folder.empty()) return std::string();
  return folder + kDialUpProviderFileName;
}

bool DialUpProvider::Load() {
  if (module_ != nullptr) return true;
  const std::string path = DialUpProviderPath();
  if (path.empty()) return false;
  // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call;
  // RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
  module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module_ == nullptr) return false;
  functions_.dial = LookUp<RasDialFn>(module_, "RasDialA");
  functions_.enum_connections = LookUp<RasEnumConnectionsFn>(module_, "RasEnumConnectionsA");
  functions_.hang_up = LookUp<RasHangUpFn>(module_, "RasHangUpA");
  functions_.get_connect_status = LookUp<RasGetConnectStatusFn>(module_, "RasGetConnectStatusA");
  functions_.enum_entries = LookUp<RasEnumEntriesFn>(module_, "RasEnumEntriesA");
  functions_.get_projection_info = LookUp<RasGetProjectionInfoFn>(module_, "RasGetProjectionInfoA");
  return true;
}

void DialUpProvider::Unload() {
  if (module_ == nullptr) return;
  // Pointers into the library dangle once it is unmapped, so the table is emptied first.
  functions_ = Functions();
  dlclose(module_);
  module_ = nullptr;
}

}  // namespace platform
