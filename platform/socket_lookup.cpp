/*
 * Resolves host names to IPv4 addresses and translates between service names and ports. A host
 * lookup shares a heap-allocated state block with a detached thread, which runs the resolver and
 * publishes its outcome under the block's mutex. The caller polls that block in slices through
 * WaitUntilReady, then moves the result out. The service functions run directly on the calling
 * thread with stack buffers.
 */
#include "platform/socket_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/socket_wait.h"

namespace platform {
namespace {

bool SystemLookup(const std::string& name, HostAddresses* out) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Without a socket type, getaddrinfo would list each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return false;
  out->name = (found->ai_canonname != nullptr) ? found->ai_canonname : name;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET) continue;
    std::array<uint8_t, 4> address;
    std::memcpy(address.data(), &reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr, 4);
    // A linear search drops repeats while keeping the resolver's order, which sorting would lose.
    if (std::find(out->addresses.begin(), out->addresses.end(), address) == out->addresses.end()) {
      out->addresses.push_back(address);
    }
  }
  freeaddrinfo(found);
  return !out->addresses.empty();
}

std::atomic<HostLookupFunction> lookup_override{nullptr};

// Shared between the waiting caller and the worker; whichever lets go last
// frees it.
struct PendingLookup {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool found = false;
  HostAddresses result;
};

}  // namespace

int ServicePortByName(const char* service, const char* protocol) {
  servent entry;
  servent* found = nullptr;
  char scratch[1024];
  if (getservbyname_r(service, protocol, &entry, scratch, sizeof scratch, &found) != 0 || found == nullptr) {
    return -1;
  }
  // s_port is an int holding a 16-bit value in network byte order, so it is narrowed before the
  // swap.
  return ntohs(static_cast<uint16_t>(found->s_port));
}

std::string ServiceNameByPort(uint16_t port, const char* protocol) {
  servent entry;
  servent* found = nullptr;
  char scratch[1024];
  if (getservbyport_r(htons(port), protocol, &entry, scratch, sizeof scratch, &found) != 0 || found == nullptr) {
    return std::string();
  }
  return found->s_name;
}

void SetHostLookupForTesting(HostLookupFunction lookup) { lookup_override.store(lookup); }

LookupResult LookUpHostName(const char* name, HostAddresses* out, const StopFlag* stop) {
  HostLookupFunction lookup = lookup_override.load();
  if (lookup == nullptr) lookup = SystemLookup;
  // The worker holds its own reference and its own copy of the name, because after a cancelled
  // wait it can outlive this call and the caller's string.
  auto pending = std::make_shared<PendingLookup>();
  try {
    std::thread([pending, lookup, host = std::string(name)] {
      HostAddresses result;
      const bool found = lookup(host, &result) && !result.addresses.empty();
      // Locked only after the resolver has returned; holding the mutex during the lookup would
      // block the caller's slices past their time.
      std::lock_guard<std::mutex> lock(pending->mutex);
      pending->found = found;
      pending->result = std::move(result);
      pending->done = true;
      pending->finished.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return LookupResult::kNotFound;  // no thread to run it on
  }
  const WaitResult waited = WaitUntilReady(
      [&pending](int slice_ms) {
        std::unique_lock<std::mutex> lock(pending->mutex);
        // The predicate is tested before sleeping, so a worker that finished between two slices is
        // noticed although its notification found nobody waiting.
        const bool done = pending->finished.wait_for(lock, std::chrono::milliseconds(slice_ms),
                                                     [&pending] { return pending->done; });
        return done ? SliceResult::kReady : SliceResult::kNotYet;
      },
      stop);
  if (waited == WaitResult::kCancelled) return LookupResult::kCancelled;
  std::lock_guard<std::mutex> lock(pending->mutex);
  if (!pending->found) return LookupResult::kNotFound;
  *out = std::move(pending->result);
  return LookupResult::kFound;
}

}  // namespace platform
