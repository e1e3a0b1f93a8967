/*
 * Points the engine's dial-up layer at a fake provider library through two environment variables,
 * then queries the same library for what it saw.
 */
#include "tests/app_support/dial_up_provider.h"

#include <brontel/dialup.h>
#include <dlfcn.h>
#include <stdlib.h>

#include "tests/support/temp_dir.h"

namespace apptest {

namespace {
template <typename Function>
Function LookUp(void* library, const char* name) {
  return library == nullptr ? nullptr : reinterpret_cast<Function>(dlsym(library, name));
}
}  // namespace

ScopedDialUpProvider::ScopedDialUpProvider(const std::string& script_path, const std::string& script)
    : script_path_(script_path) {
  Script(script);
  // Both variables have to be in place before _LoadRasDLL runs below.
  setenv("FAKE_DIALUP_SCRIPT", script_path.c_str(), 1);
  setenv("QUORVANE_DIALUP_PROVIDER", FAKE_DIALUP_PROVIDER, 1);
  // dlopen of a path that is already loaded yields the same instance, so this handle reaches the
  // counters that the engine's calls change.
  fake_ = dlopen(FAKE_DIALUP_PROVIDER, RTLD_NOW | RTLD_LOCAL);
  loaded_ = fake_ != nullptr && _LoadRasDLL() == 1;
}

ScopedDialUpProvider::~ScopedDialUpProvider() {
  _HangUpRas();
  _UnloadRasDLL();
  // The fake is reset while its code is still mapped, since dlclose may unload it.
  if (fake_ != nullptr) {
    Reset();
    dlclose(fake_);
  }
  unsetenv("QUORVANE_DIALUP_PROVIDER");
  unsetenv("FAKE_DIALUP_SCRIPT");
}

void ScopedDialUpProvider::Script(const std::string& script) { qvtest::WriteFile(script_path_, script); }

void ScopedDialUpProvider::Reset() {
  if (auto reset = LookUp<void (*)()>(fake_, "FakeDialUpReset")) reset();
}

int ScopedDialUpProvider::Count(const char* what) const {
  auto count = LookUp<int (*)(const char*)>(fake_, "FakeDialUpCount");
  // -1 sets a missing library or symbol apart from a true count of 0.
  return count ? count(what) : -1;
}

std::string ScopedDialUpProvider::LastDial() const {
  auto last = LookUp<const char* (*)()>(fake_, "FakeDialUpLastDial");
  return last ? last() : "";
}

}  // namespace apptest
