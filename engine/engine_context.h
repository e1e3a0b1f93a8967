// The engine's process-wide context: the bracket that _InitializeBrontel
// opens and _UninitializeBrontel closes, the two stores held for the task
// factory, and the structured-storage start status to undo.
//
// Only one bracket is open in the process at a time. It belongs to the
// thread that opened it; a thread that opens it while another holds it
// waits until that one is closed. The holder may open it again (it stays
// open, not counted).
#pragma once

#include <cstdint>

class TSetup;
class TPersistentState;

// Waits until no other thread holds the bracket, then holds it for the
// calling thread.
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

// The status the structured-storage start returned when the bracket was
// opened (negative: it failed, so there is nothing to stop).
void SetOleStartStatus(int32_t status);
int32_t OleStartStatus();
