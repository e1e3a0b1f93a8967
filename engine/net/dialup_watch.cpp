/*
 * Polls the provider's connection status until a dial settles or a hang-up takes effect, blocking
 * the calling thread. Deadlines use the steady clock, so setting the system time neither shortens
 * nor extends a wait. The provider's status function must be present before either wait starts,
 * and its hang-up function before HangUpAndWait.
 */
#include "engine/net/dialup_watch.h"

#include <thread>

#include "engine/net/dialup_log.h"

namespace {

using Clock = std::chrono::steady_clock;

// One status question; the answer of the provider's call.
uint32_t AskStatus(const TDialUpState& state, platform::DialUpConnection connection,
                   platform::ConnectionStatus* status) {
  *status = platform::ConnectionStatus{};
  status->size = sizeof(platform::ConnectionStatus);
  return state.provider.functions().get_connect_status(connection, status);
}

}  // namespace

TDialOutcome WaitForDial(const TDialUpState& state, platform::DialUpConnection connection) {
  const Clock::time_point deadline = Clock::now() + state.waits.dial;
  for (;;) {
    platform::ConnectionStatus status;
    const uint32_t answer = AskStatus(state, connection, &status);
    // Kept apart from kFailed because ReleaseFailedDial skips the hang-up when the connection is
    // already gone.
    if (answer == platform::kErrorInvalidHandle) return TDialOutcome::kGone;
    if (answer != platform::kDialUpSuccess || status.error != 0) return TDialOutcome::kFailed;
    if (status.state == platform::kStateConnected) return TDialOutcome::kConnected;
    if (status.state == platform::kStateDisconnected) return TDialOutcome::kFailed;
    // Tested after the status, so a connection completed during the last pause still counts as
    // connected.
    if (Clock::now() >= deadline) return TDialOutcome::kTimedOut;
    std::this_thread::sleep_for(state.waits.poll_pause);
  }
}

void HangUpAndWait(const TDialUpState& state, platform::DialUpConnection connection) {
  state.provider.functions().hang_up(connection);
  const Clock::time_point deadline = Clock::now() + state.waits.hang_up;
  for (;;) {
    platform::ConnectionStatus status;
    // Any answer but success ends the wait, not just an invalid handle.
    if (AskStatus(state, connection, &status) != platform::kDialUpSuccess) return;
    if (Clock::now() >= deadline) {
      LogDialUpTimeout("hang up the dial-up connection", state.waits.hang_up);
      return;
    }
    std::this_thread::sleep_for(state.waits.poll_pause);
  }
}
