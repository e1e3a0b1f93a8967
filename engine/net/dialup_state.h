// The process's one dial-up state, shared by the exported dial-up functions:
// the loaded provider, the connection this library dialled and the status
// callback of that dial, and the bounds of every wait for the provider.
#pragma once

#include <brontel/dialup.h>

#include <atomic>
#include <chrono>

#include "platform/dialup_provider.h"

// How long the dial-up functions wait for the provider. A provider that never
// answers costs at most these times, never a frozen program.
struct TDialUpWaits {
  // From the start of a dial until it must have connected or failed.
  std::chrono::milliseconds dial{std::chrono::minutes(2)};
  // From a hang-up until the connection must be gone.
  std::chrono::milliseconds hang_up{std::chrono::seconds(15)};
  // The pause between two status questions while waiting.
  std::chrono::milliseconds poll_pause{50};
};

struct TDialUpState {
  platform::DialUpProvider provider;
  // The connection that _DialUpRas made and _HangUpRas ends; 0 when none.
  platform::DialUpConnection connection = 0;
  // Set by _DialUpRas before it dials, cleared by _HangUpRas; read by the
  // provider's notifier thread, hence atomic.
  std::atomic<TDialUpStatusCallback> status_callback{nullptr};
  TDialUpWaits waits;
};

// The one instance, made on first use. Used on the window thread only, except
// status_callback.
TDialUpState& DialUpState();
