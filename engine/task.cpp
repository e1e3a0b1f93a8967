/*
 * Stops a task and, where it has a state store, records its progress there.
 */
#include <brontel/setup.h>
#include <brontel/task.h>

#include "engine/net/protocol.h"

TTask::TTask(TSetup* setup, TPersistentState* state) : setup_(setup), state_(state) {}

TTask::~TTask() = default;

void TTask::Interrupt() { running_.store(0, std::memory_order_release); }

void TTask::InterruptWithClient(TProtocol* client) {
  // Qualified on purpose: a virtual call would reach overrides that call this method and recurse
  // without end.
  TTask::Interrupt();
  if (client != nullptr) client->Interrupt();
}

void TTask::Checkpoint(const char* module, int32_t step) {
  if (state_ == nullptr) return;
  state_->String("Last module executed", module);
  state_->Number("Last line executed", static_cast<uint32_t>(step));
}
