// What the tasks' callers rely on: the client operations at their slot
// positions, Connect first and GetDefaultPort last, with the destructor
// after them all.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/net/protocol.h"
#include "tests/net_protocol/test_protocol.h"
#include "tests/net_socket/scripted_peer.h"

namespace {

using qvtest::ScriptedPeer;
using qvtest::TTestProtocol;

// The slot positions, counted from 0 with the destructor's slots left out.
enum Slot {
  kConnect = 0,
  kDisconnect = 1,
  kOpenResource = 2,
  kClose = 8,
  kInterrupt = 14,
  kGetSize = 17,
  kSetSize = 18,
  kGetRemaining = 20,
  kGetTime = 21,
  kGetContentType = 22,
  kGetProtocolName = 23,
  kGetDefaultPort = 24,
};

// Reads a function address straight out of the object's virtual table and calls it as a plain
// function. This works only where the table pointer is the object's first word and the object
// travels as an ordinary first argument, so each Function type must spell out TProtocol* first and
// match the real signature.
template <typename Function>
Function At(TProtocol& client, Slot slot) {
  void** slots = *reinterpret_cast<void***>(&client);
  return reinterpret_cast<Function>(slots[slot]);
}

TEST(ProtocolSlots, OperationsSitAtTheirSlotPositions) {
  ScriptedPeer peer({ScriptedPeer::Hold()});
  TTestProtocol client(peer.port());
  TProtocol& base = client;

  using Connect = int32_t (*)(TProtocol*, const char*, const TSecurityInfo*, uint16_t);
  // The port reaches the client only through its constructor, so the connection succeeds only if
  // kDefaultPort leads to the GetDefaultPort override.
  EXPECT_EQ(At<Connect>(base, kConnect)(&base, "127.0.0.1", nullptr, TProtocol::kDefaultPort), 1);
  EXPECT_NE(*client.Status() & TProtocol::kStatusConnected, 0u);
  using OpenResource = int32_t (*)(TProtocol*, const char*, int32_t);
  EXPECT_EQ(At<OpenResource>(base, kOpenResource)(&base, "index.html", TProtocol::kModeWrite), 1);
  EXPECT_EQ(client.opened, "index.html");
  using NoArguments = int32_t (*)(TProtocol*);
  EXPECT_EQ(At<NoArguments>(base, kClose)(&base), 1);
  EXPECT_EQ(At<NoArguments>(base, kDisconnect)(&base), 1);
  // The count of 1 shows that the slot call ran the override, and that the Close before it did not
  // disconnect.
  EXPECT_EQ(client.disconnects, 1);
  EXPECT_EQ(client.ControlSocket(), nullptr);
  EXPECT_EQ(At<NoArguments>(base, kInterrupt)(&base), 1);
  EXPECT_TRUE(client.Interrupted());

  using SetSize = void (*)(TProtocol*, uint32_t);
  using Count = uint32_t (*)(TProtocol*);
  At<SetSize>(base, kSetSize)(&base, 1000);
  EXPECT_EQ(At<Count>(base, kGetSize)(&base), 1000u);
  // Nothing has been read or written since connecting, so the position is 0 and all 1000 remain.
  EXPECT_EQ(At<Count>(base, kGetRemaining)(&base), 1000u);
  using GetTime = TTime* (*)(TProtocol*);
  // Compares pointers: both calls must hand out the same TTime object.
  EXPECT_EQ(At<GetTime>(base, kGetTime)(&base), client.GetTime());
  using Text = const char* (*)(TProtocol*);
  EXPECT_STREQ(At<Text>(base, kGetContentType)(&base), "TEST");
  EXPECT_STREQ(At<Text>(base, kGetProtocolName)(&base), "TEST");
  using Port = uint16_t (*)(TProtocol*);
  EXPECT_EQ(At<Port>(base, kGetDefaultPort)(&base), peer.port());
}

}  // namespace
