// The engine's entry points: the bracket around all task work, and the
// tasks made and given back by name.
//
// Each thread that runs tasks calls _InitializeBrontel before its task work
// and _UninitializeBrontel after it, on that same thread, on every way out of
// the work. Only one such bracket is open in the process at a time: an
// initialize on another thread waits until the open bracket is closed, but
// at most 30 seconds, then takes the bracket over; the error log tells of
// the wait. A bracket whose thread ended without closing it is closed as the
// thread ends (the stores are forgotten). Within its bracket a thread may
// call _CreateTask, the task's Run, and _DestroyTask any number of times;
// Interrupt may come from any thread while the task lives.
#pragma once

#include <brontel/export.h>
#include <brontel/task.h>

#include <cstdint>

class TSetup;
class TPersistentState;

// Holds both stores for the task factory (not owned; they must outlive the
// bracket), starts the structured-storage layer for the calling thread and
// the socket layer for the process, and installs the protocol clients'
// history relay. Returns 1 when both layers started, else 0 (the stores are
// held and the relay installed all the same). Calling it again on the same
// thread replaces the stores; it is not counted.
BRONTEL_C int32_t _InitializeBrontel(TSetup* setup, TPersistentState* state);

// Forgets the stores, stops the socket layer, removes the history relay and
// stops the structured-storage layer when initialize started it on this
// thread. Closes the calling thread's bracket. On a thread whose bracket was
// taken over it only stops its structured-storage start; on a thread without
// a bracket it changes nothing. Always returns 1.
BRONTEL_C int32_t _UninitializeBrontel();

// A new task for a name, compared ignoring case: "MAIL RETRIEVAL", "MAIL
// DISPATCH", "HTML", "FILE MANAGEMENT", "FILE DELIVERY". Null for any other
// name, for a task this build cannot make, and when memory runs out. While a
// state store is held, "Last task created" records the name as given,
// whatever the outcome. The task is the caller's until _DestroyTask.
BRONTEL_C TTask* _CreateTask(const char* name);

// Destroys a task made by _CreateTask; null is ignored.
BRONTEL_C void _DestroyTask(TTask* task);
