// Bounded waits on a connection of the dial-up provider. Window thread only.
#pragma once

#include "engine/net/dialup_state.h"

// How a dial ended.
enum class TDialOutcome {
  kConnected,  // the state connected was reached
  kGone,       // the provider no longer knows the connection
  kFailed,     // disconnected, an error in the status, or a failing status call
  kTimedOut,   // still dialling when state.waits.dial ran out
};

// Asks for the status of `connection` until the dial has an outcome, pausing
// state.waits.poll_pause between questions. Needs get_connect_status.
TDialOutcome WaitForDial(const TDialUpState& state, platform::DialUpConnection connection);

// Hangs `connection` up and waits until its status call fails (the provider
// no longer knows it), at most state.waits.hang_up; when the wait runs out the
// error log says so and the connection is left to the provider. Needs
// hang_up and get_connect_status.
void HangUpAndWait(const TDialUpState& state, platform::DialUpConnection connection);
