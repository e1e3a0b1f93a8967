/*
 * Runs a stored function on its own thread inside an engine bracket.
 */
#include "app/thread_task.h"

#include <utility>

#include "app/engine_bracket.h"

TThreadTask::TThreadTask(QObject* window, std::function<void()> callback, TSetup* setup,
                         TPersistentState* state, const AgentEngine& engine)
    : SyncThread(window), callback_(std::move(callback)), setup_(setup), state_(state),
      engine_(engine) {}

TThreadTask::~TThreadTask() { wait(); }

void TThreadTask::Execute() {
  // Must stay a named object: a temporary would end before callback_ runs.
  const EngineBracket bracket(engine_, setup_, state_);
  callback_();
}
