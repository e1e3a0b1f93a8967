// The window thread of a test: one application object for the process, and
// an event pump that waits for a condition with a generous bound.
#pragma once

#include <functional>

namespace apptest {

// Makes the process's application object on first use: on the offscreen
// platform set by the tests' environment, or on the test desktop in the
// desktop run (TestDesktop).
void EnsureApplication();

// Processes window-thread events until `done` holds or timeout_ms passed;
// returns whether it holds.
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 60000);

}  // namespace apptest
