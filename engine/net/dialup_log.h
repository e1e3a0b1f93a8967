// The error-log line of a dial-up wait that ran out of time.
#pragma once

#include <chrono>

// Appends "Cannot <what>: no answer within N seconds" to the error log, N the
// wait rounded up to whole seconds. `what` must not hold a password.
void LogDialUpTimeout(const char* what, std::chrono::milliseconds waited);
