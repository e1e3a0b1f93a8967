// The one wait loop of the socket layer: what a blocking socket call does while
// it cannot go on.
//
// Sockets are non-blocking; a call that would block waits here in short
// slices, and before each slice the loop checks the process-wide deadline
// (deadline.h). Once the deadline has passed the wait is cancelled, and the
// deadline is set one second ahead so that the next waits are not cancelled
// at once again. A cancelled call therefore ends at the latest one slice after
// the deadline passed, whoever moved it.
//
// A wait may also carry a stop flag of its owner: once the flag is set, the
// wait is cancelled before its next slice, whatever the deadline says, and
// the deadline is left alone. Unlike a moved deadline, a set flag cannot be
// undone by the next call's extension.
//
// Runs on the thread that makes the call; nothing here is shared but the
// deadline and the stop flag, which any thread may set.
#pragma once

#include <atomic>
#include <functional>

namespace platform {

// Longest single wait between two looks at the deadline.
inline constexpr int kWaitSliceMs = 20;
// How far ahead the deadline is set after it cancelled a wait.
inline constexpr unsigned kCancelHoldOffMs = 1000;

enum class SliceResult { kReady, kNotYet, kFailed };
enum class WaitResult { kReady, kFailed, kCancelled };

// Set (true) by any thread to cancel every wait that carries it, now and
// later; null where a wait has none.
using StopFlag = std::atomic<bool>;

// Calls wait_slice(milliseconds) until it answers kReady or kFailed, or the
// deadline passes, or the stop flag is set. wait_slice must return within
// about the time it is given.
WaitResult WaitUntilReady(const std::function<SliceResult(int)>& wait_slice, const StopFlag* stop = nullptr);

// Waits until the descriptor reports one of the poll(2) events (or an error
// or hang-up, which count as ready: the next call on it says what happened).
WaitResult WaitForDescriptor(int fd, short events, const StopFlag* stop = nullptr);

}  // namespace platform
