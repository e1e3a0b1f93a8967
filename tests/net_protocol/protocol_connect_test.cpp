// Connect, Disconnect and destruction of a client, and the status bits they
// leave.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/protocol.h"
#include "tests/net_protocol/test_protocol.h"
#include "tests/net_socket/scripted_peer.h"

namespace {

using qvtest::ScriptedPeer;
using qvtest::TTestProtocol;

bool Connected(TProtocol& client) { return (*client.Status() & TProtocol::kStatusConnected) != 0; }

TEST(ProtocolConnect, DefaultPortMeansTheClientsOwn) {
  ScriptedPeer peer({ScriptedPeer::Send("+OK ready\r\n"), ScriptedPeer::Hold()});
  TTestProtocol client(peer.port());
  EXPECT_EQ(*client.Status(), 0u);
  ASSERT_EQ(client.Connect("127.0.0.1", nullptr, TProtocol::kDefaultPort), 1);
  EXPECT_TRUE(Connected(client));
  char line[32];
  EXPECT_EQ(client.ControlSocket()->ReadLine(line, sizeof line, false), 9);
  EXPECT_STREQ(line, "+OK ready");
}

TEST(ProtocolConnect, ResolvesAHostName) {
  ScriptedPeer peer({ScriptedPeer::Hold()});
  TTestProtocol client(1);
  EXPECT_EQ(client.Connect("localhost", nullptr, peer.port()), 1);
  EXPECT_TRUE(Connected(client));
}

TEST(ProtocolConnect, ConnectingAgainDisconnectsFirstThroughTheClientsOwnDisconnect) {
  ScriptedPeer peer({ScriptedPeer::Hold()}, 2);
  TTestProtocol client(peer.port());
  ASSERT_EQ(client.Connect("127.0.0.1", nullptr, TProtocol::kDefaultPort), 1);
  ASSERT_EQ(client.Connect("127.0.0.1", nullptr, TProtocol::kDefaultPort), 1);
  EXPECT_EQ(client.disconnects, 1);
  EXPECT_NE(client.ControlSocket(), nullptr);
  EXPECT_TRUE(Connected(client));
  ASSERT_TRUE(peer.WaitUntilFinished(1));
  EXPECT_EQ(peer.received(), "QUIT\r\n") << "the first connection got the client's closing command";
  for (int i = 0; i < 200 && peer.accepted() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(peer.accepted(), 2);
}

TEST(ProtocolConnect, FailuresLeaveTheClientNotConnected) {
  uint16_t closed_port;
  {
    ScriptedPeer gone({});
    closed_port = gone.port();
  }
  struct Case { const char* host; uint16_t port; } cases[] = {
      {"127.0.0.1", closed_port},
      {"300.1.2.3", 110},  // dotted, but not an address
      {nullptr, 110},
  };
  for (const Case& c : cases) {
    TTestProtocol client(1);
    EXPECT_EQ(client.Connect(c.host, nullptr, c.port), 0) << (c.host ? c.host : "null");
    EXPECT_FALSE(Connected(client));
    EXPECT_NE(client.ControlSocket(), nullptr) << "the socket stays until Disconnect";
    client.Disconnect();
    EXPECT_EQ(client.ControlSocket(), nullptr);
  }
}

TEST(ProtocolDisconnect, ClearsTheOpenAndConnectedBitsOnly) {
  ScriptedPeer peer({ScriptedPeer::Hold()});
  TTestProtocol client(peer.port());
  ASSERT_EQ(client.Connect("127.0.0.1", nullptr, TProtocol::kDefaultPort), 1);
  *client.Status() |= TProtocol::kStatusResourceOpen | TProtocol::kStatusPassive | TProtocol::kStatusListCached;
  EXPECT_EQ(client.Disconnect(), 1);
  EXPECT_EQ(*client.Status(), TProtocol::kStatusPassive | TProtocol::kStatusListCached);
  EXPECT_EQ(client.ControlSocket(), nullptr);
}

TEST(ProtocolDestructor, ClosesTheConnectionWithoutTheClientsClosingCommand) {
  ScriptedPeer peer({ScriptedPeer::Hold()});
  {
    TTestProtocol client(peer.port());
    ASSERT_EQ(client.Connect("127.0.0.1", nullptr, TProtocol::kDefaultPort), 1);
  }
  ASSERT_TRUE(peer.WaitUntilFinished(1)) << "the connection was closed";
  EXPECT_EQ(peer.received(), "");
}

}  // namespace
