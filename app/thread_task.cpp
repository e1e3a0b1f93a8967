#include "app/thread_task.h"

#include <utility>

TThreadTask::TThreadTask(QObject* window, std::function<void()> callback, TSetup* setup,
                         TPersistentState* state, const AgentEngine& engine)
    : SyncThread(window), callback_(std::move(callback)), setup_(setup), state_(state),
      engine_(engine) {}

TThreadTask::~TThreadTask() { wait(); }

void TThreadTask::Execute() {
  engine_.initialize(setup_, state_);
  callback_();
  engine_.uninitialize();
}
