// A thread that runs one function between the engine's initialize and
// uninitialize calls, reporting to nobody (its tasks' reports reach only the
// error log). The control center's page preview runs on one.
#pragma once

#include <functional>

#include "app/agent_engine.h"
#include "app/sync_thread.h"

class TSetup;
class TPersistentState;

class TThreadTask : public SyncThread {
 public:
  // Made suspended: the creator may set an end notification and the
  // free-on-end mode (SyncThread), then calls Start. `window` is the window
  // thread's object the end notification runs on. The stores are not owned.
  TThreadTask(QObject* window, std::function<void()> callback, TSetup* setup,
              TPersistentState* state, const AgentEngine& engine = LinkedEngine());
  // Waits for a working body before the function and the engine table go.
  ~TThreadTask() override;

 protected:
  void Execute() override;

 private:
  std::function<void()> callback_;
  TSetup* setup_;
  TPersistentState* state_;
  AgentEngine engine_;
};
