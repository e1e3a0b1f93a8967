/*
 * Guards the one process-wide bracket with a mutex and a condition variable, and keeps the two
 * held stores under the same mutex. Each thread gets a number on first use; entering records it as
 * the holder, and leaving or ending the thread clears it only if it is still the holder. A waiter
 * whose bound passes overwrites the holder, so the former holder's later leave does nothing. The
 * OLE start status is per thread and needs no lock.
 */
#include "engine/engine_context.h"

#include <brontel/reporting.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/deadline.h"

namespace {

// No thread: the bracket is closed.
constexpr uint64_t kNobody = 0;
// How often a waiting thread looks at the clock for its bound.
constexpr uint32_t kWaitStepMs = 20;

struct EngineContext {
  std::mutex mutex;
  std::condition_variable bracket_closed;
  uint64_t holder = kNobody;
  TSetup* setup = nullptr;
  TPersistentState* state = nullptr;
};

EngineContext& Context() {
  static EngineContext context;
  return context;
}

void CloseBracketOfEndedThread(uint64_t thread);

// The calling thread's part of the context, made on its first use and
// destroyed when the thread ends.
struct ThreadPart {
  uint64_t number;  // never given to another thread
  int32_t ole_start_status = kNoOleStartToUndo;
  ThreadPart() {
    static std::atomic<uint64_t> last_number{kNobody};
    number = last_number.fetch_add(1) + 1;
  }
  // Passes the number along, because the cleanup must not reach for the thread-local part that is
  // just being destroyed.
  ~ThreadPart() { CloseBracketOfEndedThread(number); }
};

ThreadPart& ThisThread() {
  thread_local ThreadPart part;
  return part;
}

void CloseBracketOfEndedThread(uint64_t thread) {
  EngineContext& context = Context();
  {
    std::lock_guard<std::mutex> lock(context.mutex);
    // Another thread may have taken the bracket over meanwhile; its holder mark and its stores
    // must then stay untouched.
    if (context.holder != thread) return;
    context.holder = kNobody;
    context.setup = nullptr;
    context.state = nullptr;
  }
  context.bracket_closed.notify_all();
  _LogError("A thread ended without uninitializing the engine; its bracket is closed");
}

}  // namespace

void EnterEngineBracket() {
  EngineContext& context = Context();
  // Besides reading the number, this constructs the thread's part, whose destructor closes the
  // bracket should the thread end while holding it.
  const uint64_t self = ThisThread().number;
  const uint64_t start = platform::MonotonicMs();
  bool waited = false;
  bool taken_over = false;
  {
    std::unique_lock<std::mutex> lock(context.mutex);
    // A thread that already holds the bracket skips the loop, so opening it again neither waits
    // nor logs.
    while (context.holder != kNobody && context.holder != self) {
      waited = true;
      const uint64_t now = platform::MonotonicMs();
      if (now - start >= kBracketWaitMs) {
        taken_over = true;
        break;
      }
      // The last wait is cut to what remains of the bound: after 29990 ms the step is 10, not 20.
      const uint64_t step = std::min<uint64_t>(kWaitStepMs, kBracketWaitMs - (now - start));
      context.bracket_closed.wait_for(lock, std::chrono::milliseconds(step));
    }
    context.holder = self;
  }
  if (!waited) return;
  const std::string waited_ms = std::to_string(platform::MonotonicMs() - start);
  _LogError(taken_over ? ("Engine initialize waited " + waited_ms +
                          " ms for the bracket another thread still holds and goes on without it")
                             .c_str()
                       : ("Engine initialize waited " + waited_ms + " ms for another thread's bracket to close")
                             .c_str());
}

bool CallerHoldsEngineBracket() {
  EngineContext& context = Context();
  const uint64_t self = ThisThread().number;
  std::lock_guard<std::mutex> lock(context.mutex);
  return context.holder == self;
}

void LeaveEngineBracket() {
  EngineContext& context = Context();
  const uint64_t self = ThisThread().number;
  {
    std::lock_guard<std::mutex> lock(context.mutex);
    if (context.holder != self) return;
    // The stores are not cleared here; _UninitializeBrontel empties them before it leaves.
    context.holder = kNobody;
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

void SetOleStartStatus(int32_t status) { ThisThread().ole_start_status = status; }

int32_t OleStartStatus() { return ThisThread().ole_start_status; }
