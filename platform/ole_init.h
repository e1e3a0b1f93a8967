// Start and stop of the structured-storage layer for the calling thread.
//
// Our compound-file implementation needs no start-up, but the engine keeps
// the start-up rule its callers rely on: a thread starts the layer before
// its first storage call and stops it once for every start that did not
// fail. Here that is a per-thread count and nothing else; no other thread
// and no other component is told.
#pragma once

#include <cstdint>

namespace platform {

// Results of OleStart: started now, or already started on this thread
// (both success); a negative value is a failure.
inline constexpr int32_t kOleStarted = 0;
inline constexpr int32_t kOleAlreadyStarted = 1;
inline constexpr int32_t kOleStartRefused = -1;

// Counts one start for the calling thread and says whether it was the first.
// Returns kOleStartRefused, counting nothing, while refusal is switched on.
int32_t OleStart();
// Counts one stop for the calling thread; a count of 0 stays 0.
void OleStop();
// The calling thread's count of starts not yet stopped.
int32_t OleStartCount();

// Makes every later OleStart on any thread fail until switched off again
// (tests only: the start-up failure path).
void SetOleStartRefusedForTesting(bool refused);

}  // namespace platform
