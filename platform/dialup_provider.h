// The dial-up provider: the shared library that carries out dial-up
// networking for this program, and the loader that finds it at run time.
//
// The program never links against a provider. When none is found, dial-up is
// simply unavailable and everything else works. A provider is any shared
// library that exports some or all of the six C functions below under their
// symbol names; a function it lacks fails only the operations that need it.
//
// The records keep fixed byte layouts (checked below), so a provider built
// separately from the program agrees with it on every field. Every record
// begins with its own size in bytes, which the caller fills in and the
// provider checks (kErrorInvalidSize when it differs).
//
// Where the provider is looked for (DialUpProviderPath):
//   1. the environment variable QUORVANE_DIALUP_PROVIDER, when it is set and
//      not empty: its value is handed to dlopen as it stands (a path, or a
//      bare file name searched along the library path), and nothing else is
//      tried;
//   2. otherwise the file "rasapi32.so" in the program folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

inline constexpr char kDialUpProviderVariable[] = "QUORVANE_DIALUP_PROVIDER";
inline constexpr char kDialUpProviderFileName[] = "rasapi32.so";

// A connection as the provider names it; 0 is no connection.
using DialUpConnection = uint32_t;

// Answers of the provider's functions: 0 is success, anything else an error.
inline constexpr uint32_t kDialUpSuccess = 0;
inline constexpr uint32_t kErrorInvalidHandle = 6;        // no such connection (any more)
inline constexpr uint32_t kErrorBufferTooSmall = 603;     // the needed size was written back
inline constexpr uint32_t kErrorInvalidSize = 632;        // a record's size field is wrong
inline constexpr uint32_t kErrorAuthenticationFailed = 691;

// Connection states reported to the dial notifier and in ConnectionStatus.
// Values between these are states of their own that carry no text here.
enum DialUpState : uint32_t {
  kStateOpenPort = 0,
  kStateConnectDevice = 2,
  kStateDeviceConnected = 3,
  kStateAuthenticate = 5,
  kStateWaitForModemReset = 16,
  kStateWaitForCallback = 17,
  kStateLogonNetwork = 21,
  kStateConnected = 0x2000,
  kStateDisconnected = 0x2001,
};

// What RasDialA dials. The texts are NUL-terminated within their fields.
struct DialParams {
  uint32_t size;                // sizeof(DialParams)
  char entry_name[256 + 1];     // phone-book entry to dial
  char phone_number[128 + 1];   // "" = the entry's own number
  char callback_number[128 + 1];
  char user_name[256 + 1];
  char password[256 + 1];
  char domain[15 + 1];
};

// The state of one connection, as RasGetConnectStatusA reports it.
struct ConnectionStatus {
  uint32_t size;                // sizeof(ConnectionStatus)
  uint32_t state;               // a DialUpState
  uint32_t error;               // nonzero once the dial has failed
  char device_type[16 + 1];
  char device_name[128 + 1];
};

// One active connection, as RasEnumConnectionsA lists it.
struct ActiveConnection {
  uint32_t size;                // sizeof(ActiveConnection), set in the first record
  DialUpConnection connection;
  char entry_name[256 + 1];
  char device_type[16 + 1];
  char device_name[128 + 1];
};

// One phone-book entry, as RasEnumEntriesA lists it.
struct PhoneBookEntryName {
  uint32_t size;                // sizeof(PhoneBookEntryName), set in the first record
  char entry_name[256 + 1];
};

// The IP projection of a connection (RasGetProjectionInfoA, kProjectionIp).
inline constexpr uint32_t kProjectionIp = 0x8021;
struct IpProjection {
  uint32_t size;                // sizeof(IpProjection)
  uint32_t error;
  char ip_address[15 + 1];
};

static_assert(sizeof(DialParams) == 1052);
static_assert(sizeof(ConnectionStatus) == 160);
static_assert(sizeof(ActiveConnection) == 412);
static_assert(sizeof(PhoneBookEntryName) == 264);
static_assert(sizeof(IpProjection) == 24);

// Called by the provider, on a thread of its choosing, with each new state
// of a connection being dialled (and when it drops later), until it is hung
// up. `error` is nonzero when the dial failed in that state.
using DialNotifier = void (*)(uint32_t state, uint32_t error);

// The provider's functions. Texts are 8-bit and NUL-terminated; a null phone
// book means the default one. No function may block for long: the caller
// watches a dial through RasGetConnectStatusA.
//
// RasDialA: starts dialling `params` and returns at once; writes the new
//   connection to *connection, or 0 together with an error answer. `extensions`
//   is always null. The provider copies what it needs from `params` before it
//   returns (the caller wipes the password right after).
using RasDialFn = uint32_t (*)(const void* extensions, const char* phone_book, const DialParams* params,
                               DialNotifier notifier, DialUpConnection* connection);
// RasEnumConnectionsA: lists the active connections into `connections`, room
//   of *size bytes. Writes the number of active connections to *count even
//   when the room is too small (then kErrorBufferTooSmall and the needed size
//   in *size).
using RasEnumConnectionsFn = uint32_t (*)(ActiveConnection* connections, uint32_t* size, uint32_t* count);
// RasHangUpA: starts ending a connection; it is gone once its status answers
//   kErrorInvalidHandle.
using RasHangUpFn = uint32_t (*)(DialUpConnection connection);
// RasGetConnectStatusA: the state of a connection; kErrorInvalidHandle once
//   the connection is gone.
using RasGetConnectStatusFn = uint32_t (*)(DialUpConnection connection, ConnectionStatus* status);
// RasEnumEntriesA: lists the phone book's entries into `entries`, room of
//   *size bytes; writes the count to *count, or kErrorBufferTooSmall and the
//   needed size to *size.
using RasEnumEntriesFn = uint32_t (*)(const char* phone_book, PhoneBookEntryName* entries, uint32_t* size,
                                      uint32_t* count);
// RasGetProjectionInfoA: the network projection of a connection into `info`,
//   room of *size bytes; `projection` names its kind (kProjectionIp).
using RasGetProjectionInfoFn = uint32_t (*)(DialUpConnection connection, uint32_t projection, void* info,
                                            uint32_t* size);

// The provider file that DialUpProvider::Load opens (see the top of this file).
// Empty when the program folder cannot be found.
std::string DialUpProviderPath();

// A loaded provider and its functions. Not thread-safe: load, unload and read
// the functions from one thread (the program's window thread). The functions
// themselves may be called from any thread while the provider stays loaded.
class DialUpProvider {
 public:
  // Each is null when the provider is not loaded or does not export it.
  struct Functions {
    RasDialFn dial = nullptr;
    RasEnumConnectionsFn enum_connections = nullptr;
    RasHangUpFn hang_up = nullptr;
    RasGetConnectStatusFn get_connect_status = nullptr;
    RasEnumEntriesFn enum_entries = nullptr;
    RasGetProjectionInfoFn get_projection_info = nullptr;
  };

  DialUpProvider() = default;
  ~DialUpProvider() { Unload(); }
  DialUpProvider(const DialUpProvider&) = delete;
  DialUpProvider& operator=(const DialUpProvider&) = delete;

  // Opens the provider at DialUpProviderPath() and looks up its functions by
  // name. True when loaded (now or already); false, holding nothing, when the
  // file cannot be loaded. A library that exports none of the functions still
  // loads: every operation then fails for want of its function.
  bool Load();
  // Forgets the functions and closes the library. The provider must have no
  // dial in progress that could still call a notifier.
  void Unload();

  bool IsLoaded() const { return module_ != nullptr; }
  const Functions& functions() const { return functions_; }

 private:
  void* module_ = nullptr;
  Functions functions_;
};

}  // namespace platform
