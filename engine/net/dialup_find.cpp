/*
 * Takes one snapshot of the provider's active connections and walks it until a record matches. The
 * listing call is repeated with a larger buffer while the provider asks for more room, and a
 * failed listing becomes an empty vector, so the walk ends with 0. The provider must stay loaded
 * throughout, since its functions are called during the walk too.
 */
#include "engine/net/dialup_find.h"

#include <cstdint>
#include <vector>

#include "engine/net/dialup_state.h"
#include "platform/text_case.h"

namespace {

// Every active connection; empty when they cannot be listed.
std::vector<platform::ActiveConnection> ActiveConnections(platform::RasEnumConnectionsFn enumerate) {
  std::vector<platform::ActiveConnection> connections(16);
  for (;;) {
    connections[0].size = sizeof(platform::ActiveConnection);
    const uint32_t room = static_cast<uint32_t>(connections.size() * sizeof(platform::ActiveConnection));
    uint32_t size = room;
    uint32_t count = 0;
    const uint32_t answer = enumerate(connections.data(), &size, &count);
    // Growing past what a 32-bit size can describe would wrap the room
    // around and ask for ever.
    if (answer == platform::kErrorBufferTooSmall && size > room &&
        size <= UINT32_MAX - sizeof(platform::ActiveConnection)) {
      // The division rounds down, so the extra record covers a remainder: asked for the room of 20
      // records, the vector grows from 16 to 21.
      connections.resize(size / sizeof(platform::ActiveConnection) + 1);
      continue;
    }
    // A count larger than the vector would make the resize below add blank records that the
    // provider never filled.
    if (answer != platform::kDialUpSuccess || count > connections.size()) count = 0;
    connections.resize(count);
    return connections;
  }
}

bool HasIpProjection(platform::RasGetProjectionInfoFn project, platform::DialUpConnection connection) {
  if (project == nullptr) return false;
  platform::IpProjection projection{};
  projection.size = sizeof(projection);
  uint32_t size = sizeof(projection);
  return project(connection, platform::kProjectionIp, &projection, &size) == platform::kDialUpSuccess;
}

}  // namespace

platform::DialUpConnection FindActiveConnection(const char* entry_name) {
  const platform::DialUpProvider::Functions& functions = DialUpState().provider.functions();
  if (functions.enum_connections == nullptr) return 0;
  for (platform::ActiveConnection& connection : ActiveConnections(functions.enum_connections)) {
    connection.entry_name[sizeof(connection.entry_name) - 1] = '\0';
    // The projection is queried only when the name differs, so a name match costs no further
    // provider call.
    if (platform::EqualsNoCase(connection.entry_name, entry_name) ||
        HasIpProjection(functions.get_projection_info, connection.connection)) {
      return connection.connection;
    }
  }
  return 0;
}
