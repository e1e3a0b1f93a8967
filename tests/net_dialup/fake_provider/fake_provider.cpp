// A scripted dial-up provider for the tests (see fake_script.h for the script).
//
// Each dial gets a walker thread that reports the script's states to the
// notifier one after the other and publishes each state to the status only
// after the notifier has returned, so a caller that sees a state has also seen
// its text. Besides the provider's functions it exports FakeDialUpCount,
// FakeDialUpLastDial and FakeDialUpReset for the tests to look inside.
//
// Built twice: whole, and with FAKE_DIALUP_WITHOUT_DIAL as a provider that
// lacks RasDialA, RasHangUpA and RasGetProjectionInfoA.
#include <stdio.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/dialup_provider.h"
#include "tests/net_dialup/fake_provider/fake_script.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace fake_dialup {
namespace {

using Clock = std::chrono::steady_clock;

// Handles of the script's own connections start here; dialled ones from 1.
constexpr uint32_t kFirstScriptConnection = 1000;
constexpr uint32_t kErrorEntryNotFound = 623;
constexpr uint32_t kErrorCannotRead = 615;
// The "asks-for" claim that is refused instead, so that a caller that keeps
// asking for ever still ends.
constexpr int kMostOversizeClaims = 50;

struct Connection {
  std::string entry;
  bool credentials_wrong = false;
  uint32_t state = 0;
  uint32_t error = 0;
  bool listed = true;                   // shown by RasEnumConnectionsA
  std::optional<Clock::time_point> gone_at;  // from then on the handle is invalid
  bool stop = false;                    // ends the walker
  std::thread walker;
};

struct Counters {
  int dials = 0;
  int hang_ups = 0;
  int status_calls = 0;
  int entry_listings = 0;
  int oversize_claims = 0;  // "asks-for" answers
};

std::mutex lock_;
std::condition_variable wake_;
std::map<uint32_t, std::unique_ptr<Connection>> connections_;
#ifndef FAKE_DIALUP_WITHOUT_DIAL
uint32_t next_handle_ = 1;
#endif
Counters counters_;
std::string last_dial_;

bool IsGone(const Connection& connection) {
  return connection.gone_at.has_value() && Clock::now() >= *connection.gone_at;
}

template <size_t N>
void Put(char (&field)[N], const std::string& text) {
  snprintf(field, N, "%s", text.c_str());
}

#ifndef FAKE_DIALUP_WITHOUT_DIAL
// Waits `ms` or until the connection is told to stop; false when stopped.
bool Pause(Connection* connection, int ms) {
  std::unique_lock<std::mutex> hold(lock_);
  return !wake_.wait_for(hold, std::chrono::milliseconds(ms), [&] { return connection->stop; });
}

void Publish(Connection* connection, uint32_t state, uint32_t error, platform::DialNotifier notifier) {
  notifier(state, error);
  std::lock_guard<std::mutex> hold(lock_);
  connection->state = state;
  connection->error = error;
}

void Walk(Connection* connection, Script script, platform::DialNotifier notifier) {
  for (size_t i = 0; i < script.states.size(); ++i) {
    if (i > 0 && !Pause(connection, script.step_ms)) return;
    const uint32_t state = script.states[i];
    const bool authenticating = state == platform::kStateAuthenticate || i + 1 == script.states.size();
    if (connection->credentials_wrong && authenticating) {
      Publish(connection, state, platform::kErrorAuthenticationFailed, notifier);
      return;
    }
    Publish(connection, state, 0, notifier);
  }
  if (script.fail_with != 0) Publish(connection, script.states.back(), script.fail_with, notifier);
  if (script.drop_after_ms < 0 || !Pause(connection, script.drop_after_ms)) return;
  notifier(platform::kStateDisconnected, 0);
  std::lock_guard<std::mutex> hold(lock_);
  connection->state = platform::kStateDisconnected;
  connection->listed = false;
}

#endif

// Stops and joins every walker; the lock must not be held.
void StopAll() {
  std::vector<Connection*> all;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& [handle, connection] : connections_) {
      connection->stop = true;
      all.push_back(connection.get());
    }
  }
  wake_.notify_all();
  for (Connection* connection : all) {
    if (connection->walker.joinable()) connection->walker.join();
  }
}

// Joins the walkers before the library's code goes away.
struct JoinAtUnload {
  ~JoinAtUnload() { StopAll(); }
} join_at_unload_;

struct Listed {
  uint32_t handle;
  std::string entry;
};

std::vector<Listed> ListConnections(const Script& script) {
  std::vector<Listed> listed;
  for (size_t i = 0; i < script.connections.size(); ++i) {
    listed.push_back({kFirstScriptConnection + static_cast<uint32_t>(i), script.connections[i].name});
  }
  std::lock_guard<std::mutex> hold(lock_);
  for (auto& [handle, connection] : connections_) {
    if (connection->listed && !IsGone(*connection)) listed.push_back({handle, connection->entry});
  }
  return listed;
}

// Checks the room for `count` records whose first carries its own size, or
// claims the script's "asks-for" size while the room is smaller. The lock
// must not be held.
template <class Record>
uint32_t CheckRoom(const Script& script, Record* records, uint32_t* size, size_t count) {
  if (*size >= sizeof(Record) && records->size != sizeof(Record)) return platform::kErrorInvalidSize;
  if (*size < script.asks_for) {
    std::lock_guard<std::mutex> hold(lock_);
    if (++counters_.oversize_claims >= kMostOversizeClaims) return kErrorCannotRead;
    *size = script.asks_for;
    return platform::kErrorBufferTooSmall;
  }
  const uint32_t needed = static_cast<uint32_t>(count * sizeof(Record));
  if (*size < needed) {
    *size = needed;
    return platform::kErrorBufferTooSmall;
  }
  *size = needed;
  return platform::kDialUpSuccess;
}

}  // namespace
}  // namespace fake_dialup

using namespace fake_dialup;

FAKE_EXPORT uint32_t RasEnumEntriesA(const char* phone_book, platform::PhoneBookEntryName* entries, uint32_t* size,
                                     uint32_t* count) {
  static_assert(std::is_same_v<decltype(&RasEnumEntriesA), platform::RasEnumEntriesFn>);
  const Script script = ReadScript();
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++counters_.entry_listings;
  }
  if (phone_book != nullptr) return kErrorEntryNotFound;
  if (script.entries_error != 0) return script.entries_error;
  const uint32_t answer = CheckRoom(script, entries, size, script.entries.size());
  if (answer != platform::kDialUpSuccess) return answer;
  for (size_t i = 0; i < script.entries.size(); ++i) {
    entries[i].size = sizeof(platform::PhoneBookEntryName);
    Put(entries[i].entry_name, script.entries[i]);
  }
  *count = static_cast<uint32_t>(script.entries.size());
  return platform::kDialUpSuccess;
}

FAKE_EXPORT uint32_t RasEnumConnectionsA(platform::ActiveConnection* connections, uint32_t* size, uint32_t* count) {
  static_assert(std::is_same_v<decltype(&RasEnumConnectionsA), platform::RasEnumConnectionsFn>);
  const Script script = ReadScript();
  const std::vector<Listed> listed = ListConnections(script);
  *count = static_cast<uint32_t>(listed.size());
  const uint32_t answer = CheckRoom(script, connections, size, listed.size());
  if (answer != platform::kDialUpSuccess) return answer;
  for (size_t i = 0; i < listed.size(); ++i) {
    connections[i] = platform::ActiveConnection{};
    connections[i].size = sizeof(platform::ActiveConnection);
    connections[i].connection = listed[i].handle;
    Put(connections[i].entry_name, listed[i].entry);
    Put(connections[i].device_type, "modem");
    Put(connections[i].device_name, "Fake modem");
  }
  return platform::kDialUpSuccess;
}

FAKE_EXPORT uint32_t RasGetConnectStatusA(platform::DialUpConnection handle, platform::ConnectionStatus* status) {
  static_assert(std::is_same_v<decltype(&RasGetConnectStatusA), platform::RasGetConnectStatusFn>);
  if (status->size != sizeof(platform::ConnectionStatus)) return platform::kErrorInvalidSize;
  const Script script = ReadScript();
  std::lock_guard<std::mutex> hold(lock_);
  ++counters_.status_calls;
  if (handle >= kFirstScriptConnection && handle - kFirstScriptConnection < script.connections.size()) {
    status->state = platform::kStateConnected;
    status->error = 0;
    return platform::kDialUpSuccess;
  }
  const auto found = connections_.find(handle);
  if (found == connections_.end() || IsGone(*found->second)) return platform::kErrorInvalidHandle;
  status->state = found->second->state;
  status->error = found->second->error;
  Put(status->device_type, "modem");
  Put(status->device_name, "Fake modem");
  return platform::kDialUpSuccess;
}

#ifndef FAKE_DIALUP_WITHOUT_DIAL

constexpr uint32_t kErrorProjectionNotReady = 731;

FAKE_EXPORT uint32_t RasDialA(const void* extensions, const char* phone_book, const platform::DialParams* params,
                              platform::DialNotifier notifier, platform::DialUpConnection* handle) {
  static_assert(std::is_same_v<decltype(&RasDialA), platform::RasDialFn>);
  *handle = 0;
  const Script script = ReadScript();
  std::lock_guard<std::mutex> hold(lock_);
  ++counters_.dials;
  if (extensions != nullptr || phone_book != nullptr || notifier == nullptr) return kErrorEntryNotFound;
  if (params->size != sizeof(platform::DialParams)) return platform::kErrorInvalidSize;
  // Everything the caller gave, except the password.
  last_dial_ = std::string(params->entry_name) + "|" + params->phone_number + "|" + params->callback_number + "|" +
               params->user_name + "|" + params->domain;
  if (script.dial_error != 0) return script.dial_error;
  bool known = false;
  for (const std::string& entry : script.entries) known = known || entry == params->entry_name;
  if (!known) return kErrorEntryNotFound;

  auto connection = std::make_unique<Connection>();
  connection->entry = params->entry_name;
  connection->credentials_wrong = (script.account && *script.account != params->user_name) ||
                                  (script.password && *script.password != params->password);
  connection->walker = std::thread(Walk, connection.get(), script, notifier);
  *handle = next_handle_++;
  connections_[*handle] = std::move(connection);
  return platform::kDialUpSuccess;
}

FAKE_EXPORT uint32_t RasHangUpA(platform::DialUpConnection handle) {
  static_assert(std::is_same_v<decltype(&RasHangUpA), platform::RasHangUpFn>);
  const Script script = ReadScript();
  Connection* connection = nullptr;
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++counters_.hang_ups;
    const auto found = connections_.find(handle);
    if (found == connections_.end() || IsGone(*found->second)) return platform::kErrorInvalidHandle;
    connection = found->second.get();
    connection->stop = true;
  }
  wake_.notify_all();
  if (connection->walker.joinable()) connection->walker.join();
  if (script.hang_up_never) return platform::kDialUpSuccess;
  std::lock_guard<std::mutex> hold(lock_);
  connection->listed = false;
  connection->gone_at = Clock::now() + std::chrono::milliseconds(script.hang_up_ms);
  return platform::kDialUpSuccess;
}

FAKE_EXPORT uint32_t RasGetProjectionInfoA(platform::DialUpConnection handle, uint32_t projection, void* info,
                                           uint32_t* size) {
  static_assert(std::is_same_v<decltype(&RasGetProjectionInfoA), platform::RasGetProjectionInfoFn>);
  auto* ip = static_cast<platform::IpProjection*>(info);
  if (projection != platform::kProjectionIp || *size < sizeof(*ip) || ip->size != sizeof(*ip)) {
    return platform::kErrorInvalidSize;
  }
  const Script script = ReadScript();
  bool readable = false;
  if (handle >= kFirstScriptConnection && handle - kFirstScriptConnection < script.connections.size()) {
    readable = script.connections[handle - kFirstScriptConnection].ip_projection;
  } else {
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = connections_.find(handle);
    if (found == connections_.end() || IsGone(*found->second)) return platform::kErrorInvalidHandle;
    readable = found->second->state == platform::kStateConnected && found->second->error == 0;
  }
  if (!readable) return kErrorProjectionNotReady;
  ip->error = 0;
  Put(ip->ip_address, "192.0.2.1");
  return platform::kDialUpSuccess;
}

#endif  // FAKE_DIALUP_WITHOUT_DIAL

// How often something happened since the last reset: "dials", "hang-ups",
// "status calls", "entry listings", "oversize claims"; "connections" is the
// number of dialled connections the provider still knows. -1 for any other
// name.
FAKE_EXPORT int FakeDialUpCount(const char* what) {
  std::lock_guard<std::mutex> hold(lock_);
  const std::string name = what;
  if (name == "dials") return counters_.dials;
  if (name == "hang-ups") return counters_.hang_ups;
  if (name == "status calls") return counters_.status_calls;
  if (name == "entry listings") return counters_.entry_listings;
  if (name == "oversize claims") return counters_.oversize_claims;
  if (name == "connections") {
    int alive = 0;
    for (auto& [handle, connection] : connections_) alive += IsGone(*connection) ? 0 : 1;
    return alive;
  }
  return -1;
}

// The last dial's entry, phone number, callback number, user name and domain,
// joined by "|" (never its password); "" before the first dial.
FAKE_EXPORT const char* FakeDialUpLastDial() {
  std::lock_guard<std::mutex> hold(lock_);
  return last_dial_.c_str();
}

// Ends every connection and forgets all counts.
FAKE_EXPORT void FakeDialUpReset() {
  StopAll();
  std::lock_guard<std::mutex> hold(lock_);
  connections_.clear();
  counters_ = Counters();
  last_dial_.clear();
}
