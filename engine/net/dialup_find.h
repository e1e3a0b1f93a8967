// Looking up an active dial-up connection. Window thread only.
#pragma once

#include "platform/dialup_provider.h"

// The first active connection, in the provider's order, whose entry name
// equals `entry_name` ignoring case or whose IP projection can be read; 0
// when there is none, or the provider is missing or cannot list connections.
// Without the provider's projection function only the name counts.
platform::DialUpConnection FindActiveConnection(const char* entry_name);
