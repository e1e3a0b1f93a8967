// Counters of the system that the scheduler reads.
#pragma once

#include <cstdint>
#include <optional>

// Milliseconds since the system started, as a 32-bit counter that wraps
// after about 49.7 days.
uint32_t SystemTickCount();

// The bytes received so far over the point-to-point (dial-up) interfaces,
// as a 32-bit counter that wraps; nothing when no such interface exists
// (no dial-up connection: no traffic).
std::optional<uint32_t> DialUpBytesReceived();
