#include "engine/engine_context.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct EngineContext {
  std::mutex mutex;
  std::condition_variable bracket_closed;
  std::thread::id holder;  // no thread when the bracket is closed
  TSetup* setup = nullptr;
  TPersistentState* state = nullptr;
  int32_t ole_start_status = 0;
};

EngineContext& Context() {
  static EngineContext context;
  return context;
}

}  // namespace

void EnterEngineBracket() {
  EngineContext& context = Context();
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock<std::mutex> lock(context.mutex);
  context.bracket_closed.wait(lock, [&] { return context.holder == std::thread::id() || context.holder == self; });
  context.holder = self;
}

bool CallerHoldsEngineBracket() {
  EngineContext& context = Context();
  std::lock_guard<std::mutex> lock(context.mutex);
  return context.holder == std::this_thread::get_id();
}

void LeaveEngineBracket() {
  EngineContext& context = Context();
  {
    std::lock_guard<std::mutex> lock(context.mutex);
    if (context.holder != std::this_thread::get_id()) return;
    context.holder = std::thread::id();
  }
  context.bracket_closed.notify_all();
}

void SetHeldStores(TSetup* setup, TPersistentState* state) {
  EngineContext& context = Context();
  std::lock_guard<std::mutex> lock(context.mutex);
  context.setup = setup;
  context.state = state;
}

TSetup* HeldSetup() {
  EngineContext& context = Context();
  std::lock_guard<std::mutex> lock(context.mutex);
  return context.setup;
}

TPersistentState* HeldState() {
  EngineContext& context = Context();
  std::lock_guard<std::mutex> lock(context.mutex);
  return context.state;
}

void SetOleStartStatus(int32_t status) {
  EngineContext& context = Context();
  std::lock_guard<std::mutex> lock(context.mutex);
  context.ole_start_status = status;
}

int32_t OleStartStatus() {
  EngineContext& context = Context();
  std::lock_guard<std::mutex> lock(context.mutex);
  return context.ole_start_status;
}
