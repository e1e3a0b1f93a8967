// The process-wide deadline that bounds every blocking socket call.
//
// One deadline serves every socket of the process. A call that may block first
// extends it (never earlier than it is); the wait loop of socket_wait.h cancels
// the call once the monotonic clock reaches it. Any thread may move it to the
// present to end the call that is blocked at that moment on another thread:
// that is the only cross-thread operation of the socket layer.
//
// All functions are lock-free and safe to call from any thread.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of the system's monotonic clock plus the test skew below.
// 64 bits: it never wraps.
uint64_t MonotonicMs();

// Moves MonotonicMs forward by ms for every thread at once. Only tests call
// it, to let a deadline pass without waiting for it.
void AdvanceClockForTesting(uint64_t ms);

// The deadline as a MonotonicMs value; 0 until the first extension.
uint64_t DeadlineMs();

// Raises the deadline to now + timeout_ms when that is later than it is.
// A move to the present by MoveDeadlineToNow that races with an extension can
// be lost for the call that is just starting, and the next call extends it
// again; callers that must stop for good set a stop flag (socket_wait.h) on
// their sockets as well.
void ExtendDeadline(uint32_t timeout_ms);

// Sets the deadline to now + delay_ms, earlier or later than it was.
// MoveDeadlineToNow is SetDeadlineFromNow(0).
void SetDeadlineFromNow(uint32_t delay_ms);
inline void MoveDeadlineToNow() { SetDeadlineFromNow(0); }

// True when the clock has reached the deadline.
bool DeadlinePassed();

}  // namespace platform
