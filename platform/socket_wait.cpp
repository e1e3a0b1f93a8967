/*
 * Repeats a caller-supplied short wait until it gives an outcome, the stop flag is set or the
 * deadline passes; the descriptor wait is this loop with poll as its slice.
 */
#include "platform/socket_wait.h"

#include <errno.h>
#include <poll.h>

#include <algorithm>

#include "platform/deadline.h"

namespace platform {

WaitResult WaitUntilReady(const std::function<SliceResult(int)>& wait_slice, const StopFlag* stop) {
  for (;;) {
    if (stop != nullptr && stop->load()) return WaitResult::kCancelled;
    const uint64_t now = MonotonicMs();
    const uint64_t deadline = DeadlineMs();
    if (now >= deadline) {
      SetDeadlineFromNow(kCancelHoldOffMs);
      return WaitResult::kCancelled;
    }
    // With 7 ms left the slice is 7, not 20. The check above keeps this unsigned subtraction from
    // wrapping.
    const int slice = static_cast<int>(std::min<uint64_t>(deadline - now, kWaitSliceMs));
    switch (wait_slice(slice)) {
      case SliceResult::kReady: return WaitResult::kReady;
      case SliceResult::kFailed: return WaitResult::kFailed;
      case SliceResult::kNotYet: break;
    }
  }
}

WaitResult WaitForDescriptor(int fd, short events, const StopFlag* stop) {
  return WaitUntilReady(
      [fd, events](int slice_ms) {
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, slice_ms);
        if (ready > 0) return SliceResult::kReady;
        // A signal that interrupts poll counts as an elapsed slice, so flag and deadline are
        // checked again.
        if (ready == 0 || errno == EINTR) return SliceResult::kNotYet;
        return SliceResult::kFailed;
      },
      stop);
}

}  // namespace platform
