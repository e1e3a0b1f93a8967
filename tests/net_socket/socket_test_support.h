// Shared by the socket and protocol tests: a TSocket connected to a scripted
// peer, and a listening TSocket.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/net/socket.h"

namespace qvtest {

inline constexpr uint8_t kLoopback[4] = {127, 0, 0, 1};

inline std::unique_ptr<TSocket> ConnectedSocket(uint16_t port) {
  auto socket = std::make_unique<TSocket>();
  EXPECT_EQ(socket->Connect(kLoopback, port), 1);
  return socket;
}

// A listening socket on 127.0.0.1 with a port the system chose; its
// connections are taken only by Accept, so a peer made of it never reads
// until the test says so.
struct Listener {
  TSocket socket;
  TDestination address;
  explicit Listener(int32_t backlog = 2) {
    std::memcpy(address.address, kLoopback, 4);
    EXPECT_EQ(socket.Bind(&address), 1);
    EXPECT_NE(address.port.HostOrder(), 0) << "Bind reads the chosen port back";
    EXPECT_EQ(socket.Listen(backlog), 1);
  }
  uint16_t port() const { return address.port.HostOrder(); }
};

}  // namespace qvtest
