// Shared by the socket tests: a TSocket connected to a scripted peer.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/net/socket.h"

namespace qvtest {

inline constexpr uint8_t kLoopback[4] = {127, 0, 0, 1};

inline std::unique_ptr<TSocket> ConnectedSocket(uint16_t port) {
  auto socket = std::make_unique<TSocket>();
  EXPECT_EQ(socket->Connect(kLoopback, port), 1);
  return socket;
}

}  // namespace qvtest
