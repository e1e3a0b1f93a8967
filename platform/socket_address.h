// An IPv4 end point in the byte layout of the system's socket address record:
// 16-bit family (2, the Internet family), 16-bit port in network byte order,
// the four address bytes in network order, then eight zero bytes.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr uint16_t kInternetFamily = 2;

struct SocketAddress {
  uint16_t family = kInternetFamily;
  uint16_t port = 0;          // network byte order
  uint8_t address[4] = {};    // network byte order: address[0] is the first part of a.b.c.d
  uint8_t zero[8] = {};
};
static_assert(sizeof(SocketAddress) == 16, "socket address record is 16 bytes");

// Byte-order conversion of a port number, both ways.
uint16_t PortToNetworkOrder(uint16_t host_order);
uint16_t PortToHostOrder(uint16_t network_order);

}  // namespace platform
