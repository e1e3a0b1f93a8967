// Both ends made of TSockets: bind, listen, accept, local addresses and the
// byte order of their ports, sends of any size, a peer that is gone, a
// refused connect, TConnection.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <type_traits>

#include "engine/net/socket.h"
#include "engine/net/socket_connection.h"
#include "platform/socket_address.h"
#include "tests/net_socket/scripted_peer.h"
#include "tests/net_socket/socket_test_support.h"

namespace {

using qvtest::kLoopback;
using qvtest::Listener;
using qvtest::ScriptedPeer;

// Connect succeeds before Accept has run because the system finishes the handshake and parks the
// connection in the listener's backlog; that is why one thread can play both ends here.
TEST(SocketListen, AcceptsAConnectionAndBothEndsTalk) {
  Listener listener;
  TSocket client;
  EXPECT_EQ(client.Flags(), TSocket::kHandleOpen);
  ASSERT_EQ(client.Connect(kLoopback, listener.port()), 1);
  EXPECT_EQ(client.Flags(), TSocket::kHandleOpen | TSocket::kConnected);

  std::unique_ptr<TSocket> served = listener.socket.Accept();
  ASSERT_NE(served, nullptr);
  EXPECT_EQ(served->Flags(), TSocket::kHandleOpen | TSocket::kConnected);

  TDestination client_end;
  TDestination served_end;
  ASSERT_EQ(client.GetLocalAddress(&client_end), 1);
  ASSERT_EQ(served->GetLocalAddress(&served_end), 1);
  EXPECT_EQ(client_end.family, platform::kInternetFamily);
  // An accepted socket keeps the port of the listening socket, whereas the client's own port is
  // picked by the system, so only the served end can be compared with the listener. Both values
  // are NetworkPort, so no byte order conversion takes part.
  EXPECT_EQ(served_end.port, listener.address.port);
  EXPECT_EQ(std::memcmp(client_end.address, kLoopback, 4), 0);

  ASSERT_EQ(client.Send("220 ready\r\n", 11), 11);
  char line[32];
  // With the last argument true the line end stays in the buffer and in the count: nine characters
  // plus CR and LF make 11.
  EXPECT_EQ(served->ReadLine(line, sizeof line, true), 11);
  EXPECT_STREQ(line, "220 ready\r\n");
}

TEST(SocketSend, SendToOnAConnectedSocketReachesThePeer) {
  Listener listener;
  TSocket client;
  ASSERT_EQ(client.Connect(kLoopback, listener.port()), 1);
  std::unique_ptr<TSocket> served = listener.socket.Accept();
  ASSERT_NE(served, nullptr);
  // The address given is the one the socket is already connected to, and the bytes must arrive on
  // that same connection.
  EXPECT_EQ(client.SendTo("ping", 4, kLoopback, listener.port()), 4);
  char got[8];
  ASSERT_EQ(served->Receive(got, sizeof got), 4);
  EXPECT_EQ(std::string(got, 4), "ping");
}

TEST(SocketListen, BindToSeparateAddressAndPort) {
  TSocket socket;
  EXPECT_EQ(socket.Bind(kLoopback, 0), 1);
  TDestination bound;
  ASSERT_EQ(socket.GetLocalAddress(&bound), 1);
  // Binding to port 0 lets the system choose, so the real number is known only by asking the
  // socket for its local address afterwards.
  EXPECT_NE(bound.port.HostOrder(), 0);
  EXPECT_EQ(socket.Bind(kLoopback, 0), 0) << "a socket binds once";
}

TEST(SocketSend, SendsEveryByteOfABufferLargerThanTheSystemTakesAtOnce) {
  Listener listener;
  // Held by pointer so that the client can be destroyed in the middle of the test, which closes
  // its end while the reader is still running.
  auto client = std::make_unique<TSocket>();
  ASSERT_EQ(client->Connect(kLoopback, listener.port()), 1);
  std::unique_ptr<TSocket> served = listener.socket.Accept();
  ASSERT_NE(served, nullptr);

  std::string payload(8 * 1024 * 1024, '\0');
  // The first term alone repeats every 256 bytes; the second adds one after every 4093, so byte 0
  // is 0 but byte 4096 is 1. A block that is lost, doubled or moved therefore shows up in the
  // comparison.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7 + i / 4093);
  std::string got;
  // Send has to be drained while it runs: 8 MiB is more than the system buffers, so without this
  // thread it would wait for room that never comes. Only the reader touches the received text
  // until join returns.
  std::thread reader([&] {
    char chunk[7000];
    int count;
    while ((count = served->Receive(chunk, sizeof chunk)) > 0) got.append(chunk, static_cast<std::size_t>(count));
  });
  EXPECT_EQ(client->Send(payload.data(), static_cast<int32_t>(payload.size())), static_cast<int32_t>(payload.size()));
  // Must come before join. The reader leaves its loop when Receive returns 0, and that happens
  // only after this end is closed.
  client.reset();  // the reader sees the end
  reader.join();
  // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not megabytes of binary
  // text.
  EXPECT_TRUE(got == payload) << "received " << got.size() << " of " << payload.size() << " bytes";
}

TEST(SocketSend, FailsWithoutASignalWhenThePeerIsGone) {
  // The lambda limits the life of the peer: it is destroyed on return while the connected socket
  // lives on. Receiving 0 first proves that the peer's close has already arrived before any send
  // is tried.
  auto socket = [] {
    ScriptedPeer peer({ScriptedPeer::Close()});
    auto connected = qvtest::ConnectedSocket(peer.port());
    char byte;
    EXPECT_EQ(connected->Receive(&byte, 1), 0);
    return connected;
  }();
  // The first sends may still be taken by the system; the reset that the
  // closed peer answers with makes a later one fail (SIGPIPE would end the
  // test program).
  int32_t result = 0;
  for (int i = 0; i < 100 && result >= 0; ++i) result = socket->Send("DATA\r\n", 6);
  EXPECT_LT(result, 0);
}

TEST(SocketConnect, FailsWhenNothingListens) {
  uint16_t port;
  {
    // Takes a port the system has just handed out and gives it up at the end of the block, which
    // yields a number on which nothing is listening any more.
    Listener gone;
    port = gone.port();
  }
  TSocket socket;
  EXPECT_EQ(socket.Connect(kLoopback, port), 0);
  EXPECT_EQ(socket.Flags() & TSocket::kConnected, 0u);
}

TEST(Destination, HoldsItsPortInNetworkOrderWhoeverFilledIt) {
  using platform::NetworkPort;
  // Code may copy the record as raw bytes, so the layout is pinned at compile time: two bytes of
  // family, two of port, then the address.
  static_assert(offsetof(TDestination, port) == 2 && offsetof(TDestination, address) == 4);
  static_assert(!std::is_assignable_v<NetworkPort&, uint16_t> && !std::is_convertible_v<NetworkPort, uint16_t>,
                "a port number in either order must be converted by name");
  TDestination record;
  record.port = NetworkPort::FromHostOrder(0x1234);
  unsigned char bytes[sizeof record];
  std::memcpy(bytes, &record, sizeof record);
  // The family is put together low byte first, while the port below must lie high byte first:
  // 0x1234 is stored as 0x12, 0x34 whatever the machine's own order.
  EXPECT_EQ(bytes[0] | bytes[1] << 8, platform::kInternetFamily);
  EXPECT_EQ(bytes[2], 0x12);
  EXPECT_EQ(bytes[3], 0x34);
  EXPECT_EQ(record.port.HostOrder(), 0x1234);

  // The FTP client's active mode: the address a listening socket was bound
  // to, as GetLocalAddress fills it, is what a connection is made to.
  Listener listener;
  TDestination local;
  ASSERT_EQ(listener.socket.GetLocalAddress(&local), 1);
  EXPECT_EQ(local.port, listener.address.port);
  // The record goes from GetLocalAddress to the constructor untouched; were either side to swap
  // the port bytes, the connect would go to another port.
  TConnection connection(local);
  ASSERT_NE(connection.Socket(), nullptr);
  std::unique_ptr<TSocket> served = listener.socket.Accept();
  ASSERT_NE(served, nullptr);
  ASSERT_EQ(served->Send("200\r\n", 5), 5);
  char line[8];
  EXPECT_EQ(connection.Socket()->ReadLine(line, sizeof line, false), 3);
}

TEST(Connection, ConnectsAtConstructionOrKeepsNoSocket) {
  ScriptedPeer peer({ScriptedPeer::Send("+OK\r\n")});
  TDestination destination;
  // Only address and port are filled in; the family stays as TDestination sets it on construction.
  std::memcpy(destination.address, kLoopback, 4);
  destination.port = platform::NetworkPort::FromHostOrder(peer.port());
  TConnection connection(destination);
  ASSERT_NE(connection.Socket(), nullptr);
  char line[8];
  EXPECT_EQ(connection.Socket()->ReadLine(line, sizeof line, false), 3);

  uint16_t unused;
  {
    Listener gone;
    unused = gone.port();
  }
  destination.port = platform::NetworkPort::FromHostOrder(unused);
  TConnection refused(destination);
  // The constructor has no result to return, so a refused connect shows only as a null Socket(),
  // which callers have to test before use.
  EXPECT_EQ(refused.Socket(), nullptr);
}

}  // namespace
