// An IPv4 end point in the byte layout of the system's socket address record:
// 16-bit family (2, the Internet family), 16-bit port in network byte order,
// the four address bytes in network order, then eight zero bytes.
#pragma once

#include <bit>
#include <cstdint>

namespace platform {

inline constexpr uint16_t kInternetFamily = 2;

// A port as the address record holds it: two bytes in network byte order.
// It is made from and read back as a host-order number only through the
// named functions, so a port in one order is never taken for the other: a
// plain number neither converts to it nor is assigned to it.
class NetworkPort {
 public:
  constexpr NetworkPort() = default;  // port 0
  static constexpr NetworkPort FromHostOrder(uint16_t host_order) { return NetworkPort(Swap(host_order)); }
  // The two bytes as the system's own record holds them.
  static constexpr NetworkPort FromNetworkOrder(uint16_t network_order) { return NetworkPort(network_order); }

  constexpr uint16_t HostOrder() const { return Swap(network_order_); }
  constexpr uint16_t NetworkOrder() const { return network_order_; }

  friend constexpr bool operator==(NetworkPort, NetworkPort) = default;

 private:
  constexpr explicit NetworkPort(uint16_t network_order) : network_order_(network_order) {}
  // Host to network order and back: the same swap, or none on a big-endian
  // machine.
  static constexpr uint16_t Swap(uint16_t value) {
    if constexpr (std::endian::native == std::endian::big) return value;
    return static_cast<uint16_t>((value >> 8) | (value << 8));
  }

  uint16_t network_order_ = 0;
};

struct SocketAddress {
  uint16_t family = kInternetFamily;
  NetworkPort port;
  uint8_t address[4] = {};    // network byte order: address[0] is the first part of a.b.c.d
  uint8_t zero[8] = {};
};
static_assert(sizeof(SocketAddress) == 16, "socket address record is 16 bytes");

}  // namespace platform
