// The engine's process-wide context: the bracket that _InitializeBrontel
// opens and _UninitializeBrontel closes, and the two stores held for the
// task factory; and, per thread, the structured-storage start status to
// undo.
//
// Only one bracket is open in the process at a time. It belongs to the
// thread that opened it, known by a number that no other thread ever gets
// (the system reuses the ids of threads that ended). The holder may open it
// again (it stays open, not counted). A thread that opens it while another
// holds it waits, but at most kBracketWaitMs: then it takes the bracket over.
// Either way the error log says that it waited and why. A thread that ends
// with its bracket still open closes it as it ends and forgets the stores
// (which may have gone with it), so that nobody waits for it.
#pragma once

#include <cstdint>

class TSetup;
class TPersistentState;

// The longest a thread waits for another thread's bracket, in milliseconds
// of platform::MonotonicMs.
inline constexpr uint32_t kBracketWaitMs = 30000;

// Holds the bracket for the calling thread once no other thread holds it,
// or once the wait bound passed.
void EnterEngineBracket();
// True when the calling thread holds the bracket.
bool CallerHoldsEngineBracket();
// Releases the calling thread's bracket and wakes a thread waiting for it.
// Does nothing when the caller does not hold it.
void LeaveEngineBracket();

// The stores the task factory hands to new tasks; null when none are held.
// Set by the bracket's holder; any thread may read them.
void SetHeldStores(TSetup* setup, TPersistentState* state);
TSetup* HeldSetup();
TPersistentState* HeldState();

// The calling thread's structured-storage start status from its last
// initialize, negative when there is nothing to stop (the start failed, or
// it was stopped already, or there was none): kNoOleStartToUndo.
inline constexpr int32_t kNoOleStartToUndo = -1;
void SetOleStartStatus(int32_t status);
int32_t OleStartStatus();
