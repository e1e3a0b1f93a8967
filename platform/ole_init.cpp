/*
 * Keeps a separate start count in each thread, while one atomic switch makes OleStart refuse on
 * all threads; OleStop and OleStartCount ignore that switch.
 */
#include "platform/ole_init.h"

#include <atomic>

namespace platform {
namespace {

thread_local int32_t start_count = 0;
std::atomic<bool> start_refused{false};

}  // namespace

int32_t OleStart() {
  if (start_refused.load()) return kOleStartRefused;
  return start_count++ == 0 ? kOleStarted : kOleAlreadyStarted;
}

void OleStop() {
  if (start_count > 0) --start_count;
}

int32_t OleStartCount() { return start_count; }

void SetOleStartRefusedForTesting(bool refused) { start_refused.store(refused); }

}  // namespace platform
