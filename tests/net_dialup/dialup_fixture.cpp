/*
 * Sets up the environment and the shared dial-up state for each test and puts them back
 * afterwards. The base constructor runs first, so the folder variable and short waits are in place
 * before the provider is loaded, and the destructors undo this in reverse. Status texts gather in
 * one vector behind a mutex, and readers get a copy.
 */
#include "tests/net_dialup/dialup_fixture.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <brontel/dialup.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace dialup_test {
namespace {

std::mutex status_lock;
std::vector<std::string> status_texts;

template <class Function>
Function LookUp(void* module, const char* name) {
  Function function = module ? reinterpret_cast<Function>(dlsym(module, name)) : nullptr;
  EXPECT_NE(function, nullptr) << name;
  return function;
}

}  // namespace

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  // Copied at once, because the setenv or unsetenv below may invalidate getenv's pointer. old_
  // stays empty for an unset variable, so the destructor unsets it again.
  if (const char* old = getenv(name)) old_ = old;
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

void StatusCallback(const char* text) {
  std::lock_guard<std::mutex> hold(status_lock);
  status_texts.push_back(text);
}

std::vector<std::string> StatusTexts() {
  std::lock_guard<std::mutex> hold(status_lock);
  return status_texts;
}

void ClearStatusTexts() {
  std::lock_guard<std::mutex> hold(status_lock);
  status_texts.clear();
}

bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

DialUpTest::DialUpTest()
    : program_folder_("QUORVANE_PROGRAM_DIR", folder_.path()),
      provider_("QUORVANE_DIALUP_PROVIDER", std::nullopt) {
  ClearStatusTexts();
  TDialUpWaits& waits = DialUpState().waits;
  waits.dial = std::chrono::seconds(20);
  waits.hang_up = std::chrono::seconds(20);
  waits.poll_pause = std::chrono::milliseconds(1);
}

DialUpTest::~DialUpTest() {
  _HangUpRas();
  _UnloadRasDLL();
  DialUpState().connection = 0;
  DialUpState().waits = TDialUpWaits();
}

FakeProviderTest::FakeProviderTest(const char* provider)
    : script_path_(folder_.File("script.txt")), script_("FAKE_DIALUP_SCRIPT", script_path_) {
  // Set directly, since provider_ in the base already holds the earlier value and will restore it.
  setenv("QUORVANE_DIALUP_PROVIDER", provider, 1);
  fake_ = dlopen(provider, RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(fake_, nullptr) << dlerror();
  EXPECT_EQ(_LoadRasDLL(), 1);
}

FakeProviderTest::~FakeProviderTest() {
  // script_ is restored before the base destructor runs, so the hang-up happens here, while the
  // fake still finds this test's script.
  _HangUpRas();
  _UnloadRasDLL();
  if (fake_ == nullptr) return;
  // fake_ keeps the library loaded after the unload above; the reset joins its walker threads
  // before dlclose drops this reference.
  ResetFake();
  dlclose(fake_);
}

void FakeProviderTest::ResetFake() {
  if (auto reset = LookUp<void (*)()>(fake_, "FakeDialUpReset")) reset();
}

int FakeProviderTest::Count(const char* what) const {
  auto count = LookUp<int (*)(const char*)>(fake_, "FakeDialUpCount");
  return count ? count(what) : -1;
}

std::string FakeProviderTest::LastDial() const {
  auto last = LookUp<const char* (*)()>(fake_, "FakeDialUpLastDial");
  return last ? last() : "";
}

}  // namespace dialup_test
