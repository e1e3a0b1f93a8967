// The exported functions that load the provider, dial, watch and hang up.
#include <brontel/dialup.h>

#include <string.h>

#include <string>

#include "engine/net/dialup_log.h"
#include "engine/net/dialup_state.h"
#include "engine/net/dialup_watch.h"

namespace {

// The status text of a connection state, or null for a state that has none.
const char* StateText(uint32_t state) {
  switch (state) {
    case platform::kStateOpenPort: return "Opening communication port";
    case platform::kStateConnectDevice: return "Dialing...";
    case platform::kStateDeviceConnected: return "Connected";
    case platform::kStateAuthenticate: return "Verifying user name and password";
    case platform::kStateWaitForModemReset: return "Resetting modem";
    case platform::kStateWaitForCallback: return "Waiting for incoming call...";
    case platform::kStateLogonNetwork: return "Logging onto network";
    case platform::kStateConnected: return "Connected";
    case platform::kStateDisconnected: return "Disconnected";
    default: return nullptr;
  }
}

// The provider's notifier; runs on a provider thread while the dial goes on.
void NotifyState(uint32_t state, uint32_t /*error*/) {
  const TDialUpStatusCallback callback = DialUpState().status_callback.load();
  const char* text = StateText(state);
  if (callback != nullptr && text != nullptr) callback(text);
}

// Copies `text` (null taken as "") into a field of N bytes; false, leaving
// the field empty, when it does not fit with its terminator.
template <size_t N>
bool CopyField(char (&field)[N], const char* text) {
  field[0] = '\0';
  if (text == nullptr) return true;
  const size_t length = strlen(text);
  if (length >= N) return false;
  memcpy(field, text, length + 1);
  return true;
}

// The dial parameters of `entry`; false when a text is too long for its field.
bool FillDialParams(platform::DialParams* params, const char* entry, const char* account, const char* password) {
  *params = platform::DialParams{};
  params->size = sizeof(platform::DialParams);
  CopyField(params->phone_number, "");
  CopyField(params->callback_number, "*");
  CopyField(params->domain, "*");
  return CopyField(params->entry_name, entry) && CopyField(params->user_name, account) &&
         CopyField(params->password, password);
}

// Ends a connection whose dial did not succeed, so that nothing stays held.
void ReleaseFailedDial(TDialUpState& state, TDialOutcome outcome) {
  if (outcome != TDialOutcome::kGone) HangUpAndWait(state, state.connection);
  state.connection = 0;
}

}  // namespace

int _LoadRasDLL() { return DialUpState().provider.Load() ? 1 : 0; }

int _UnloadRasDLL() {
  DialUpState().provider.Unload();
  return 0;
}

int _HasRasConnection() {
  const platform::DialUpProvider::Functions& functions = DialUpState().provider.functions();
  if (functions.enum_connections == nullptr) return 0;
  platform::ActiveConnection connection{};
  connection.size = sizeof(connection);
  uint32_t size = sizeof(connection);
  uint32_t count = 0;
  functions.enum_connections(&connection, &size, &count);
  return count > 0 ? 1 : 0;
}

int _DialUpRas(TDialUpStatusCallback status, const char* entry, const char* account, const char* password) {
  TDialUpState& state = DialUpState();
  const platform::DialUpProvider::Functions& functions = state.provider.functions();
  if (!state.provider.IsLoaded()) return 0;
  state.status_callback.store(status);
  // Dialling needs watching and, when it fails or takes too long, hanging up.
  if (functions.dial == nullptr || functions.get_connect_status == nullptr || functions.hang_up == nullptr) {
    return 0;
  }

  platform::DialParams params;
  uint32_t answer = platform::kErrorInvalidSize;  // a text too long for its field dials nothing
  state.connection = 0;
  if (FillDialParams(&params, entry, account, password)) {
    answer = functions.dial(nullptr, nullptr, &params, NotifyState, &state.connection);
  }
  explicit_bzero(&params, sizeof(params));
  if (answer != platform::kDialUpSuccess) {
    if (state.connection != 0) ReleaseFailedDial(state, TDialOutcome::kFailed);
    return 0;
  }

  const TDialOutcome outcome = WaitForDial(state, state.connection);
  if (outcome == TDialOutcome::kConnected) return 1;
  if (outcome == TDialOutcome::kTimedOut) {
    LogDialUpTimeout(("dial " + std::string(entry != nullptr ? entry : "")).c_str(), state.waits.dial);
  }
  ReleaseFailedDial(state, outcome);
  return 0;
}

int _HangUpRas() {
  TDialUpState& state = DialUpState();
  if (!state.provider.IsLoaded()) return 0;
  int result = 1;
  if (state.connection != 0) {
    const TDialUpStatusCallback callback = state.status_callback.load();
    if (callback != nullptr) callback("Hanging up...");
    const platform::DialUpProvider::Functions& functions = state.provider.functions();
    if (functions.hang_up == nullptr || functions.get_connect_status == nullptr) {
      result = 0;  // the connection cannot be ended; it stays held
    } else {
      HangUpAndWait(state, state.connection);
      state.connection = 0;
    }
  }
  state.status_callback.store(nullptr);
  return result;
}
