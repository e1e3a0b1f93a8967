// Host name lookup for the socket layer, bounded by the process-wide deadline.
//
// The system's resolver cannot be interrupted, so the lookup runs on a
// detached worker thread while the caller waits in the wait loop
// (socket_wait.h). When the deadline passes first, the caller gets kCancelled
// at once and the worker's late result is dropped when it arrives.
// Dotted addresses are the caller's business: it reads them itself and
// never asks for them to be looked up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/socket_wait.h"

namespace platform {

// What a lookup found: the host's official name, its other names, and its
// IPv4 addresses in the resolver's order (network byte order, no duplicates).
struct HostAddresses {
  std::string name;
  std::vector<std::string> aliases;
  std::vector<std::array<uint8_t, 4>> addresses;
};

enum class LookupResult { kFound, kNotFound, kCancelled };

// Looks up the IPv4 addresses of a host name. *out is written only when the
// result is kFound (at least one address). Any thread may call it. A set stop
// flag (socket_wait.h) cancels it as a passed deadline does.
LookupResult LookUpHostName(const char* name, HostAddresses* out, const StopFlag* stop = nullptr);

// The service database (/etc/services), for a protocol such as "tcp":
// the port of a named service in host byte order, or -1 when unknown ...
int ServicePortByName(const char* service, const char* protocol);
// ... and the name of the service on a port (host byte order), or an empty
// text when unknown.
std::string ServiceNameByPort(uint16_t port, const char* protocol);

// The function a lookup worker calls: true and *out filled when found.
using HostLookupFunction = bool (*)(const std::string& name, HostAddresses* out);

// Replaces the system resolver for the lookups that start afterwards (tests
// only, to stand for a resolver that stalls); nullptr restores it.
void SetHostLookupForTesting(HostLookupFunction lookup);

}  // namespace platform
