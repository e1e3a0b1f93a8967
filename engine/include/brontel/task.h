// TTask: the base of the engine's agent tasks.
//
// A task is made by _CreateTask, run once through Run on one thread, may be
// stopped from another thread through Interrupt at any moment until it is
// given back with _DestroyTask. It never owns or frees the two stores it was
// made with.
#pragma once

#include <brontel/export.h>

#include <atomic>
#include <cstdint>

class TSetup;
class TPersistentState;
class TProtocol;

class BRONTEL_API TTask {
 public:
  // The stores held by the engine when the task is made (null when it holds
  // none; such a task must not be run). Running 1, result 0.
  TTask(TSetup* setup, TPersistentState* state);
  TTask(const TTask&) = delete;
  TTask& operator=(const TTask&) = delete;

  // Callers reach these by slot position: Run is slot 0, Interrupt slot 1,
  // and the destructor comes last. The virtual destructor is declared after
  // the two on purpose: it takes two slots of its own in this ABI (the
  // complete and the deleting destructor), and declared first it would move
  // Run and Interrupt.

  // Slot 0: does the task's whole work once, on the calling thread. Returns
  // exactly 1 for success, 0 for failure or interruption.
  virtual int32_t Run() = 0;
  // Slot 1: asks the task to stop; any thread may call it while the task
  // lives. The base clears the running flag and does nothing else; a task
  // with a protocol client overrides it with InterruptWithClient.
  virtual void Interrupt();
  // Last: the task's own members go; the stores stay.
  virtual ~TTask();

 protected:
  // False once Interrupt was called; the tasks test it in their loops.
  bool IsRunning() const { return running_.load(std::memory_order_acquire) != 0; }
  bool Result() const { return result_ != 0; }
  void SetResult(bool succeeded) { result_ = succeeded ? 1 : 0; }
  TSetup* Setup() const { return setup_; }
  TPersistentState* State() const { return state_; }

  // Interrupt for a task that owns a protocol client (null when it has none
  // at the moment): clears the running flag first, then ends the client's
  // blocked network call, so that the failing call is already seen as an
  // interruption and not reported as a failure.
  void InterruptWithClient(TProtocol* client);

  // Records in the state store how far the task got, before a step that may
  // fail or block: "Last module executed" = module (the task's source module,
  // such as "..\shared\mailtask"), then "Last line executed" = step.
  // Does nothing without a state store.
  void Checkpoint(const char* module, int32_t step);

 private:
  // Written by Interrupt on one thread, read by Run on another.
  std::atomic<int32_t> running_{1};
  int32_t result_ = 0;
  TSetup* setup_;
  TPersistentState* state_;
};
