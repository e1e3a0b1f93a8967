// Reads, writes and the counts, the open-by-URL operations, Get and Put, and
// the base defaults.
#include <gtest/gtest.h>

#include <string>

#include "engine/net/protocol.h"
#include "engine/store/text/strings.h"
#include "tests/net_protocol/test_protocol.h"
#include "tests/net_socket/scripted_peer.h"
#include "tests/support/temp_dir.h"

namespace {

using qvtest::ScriptedPeer;
using qvtest::TTestProtocol;

// Masking with both bits and comparing against the mask demands both set; comparing against 0
// demands both clear.
constexpr uint32_t kOpenAndConnected = TProtocol::kStatusResourceOpen | TProtocol::kStatusConnected;

std::string Url(const char* before_host, uint16_t port, const char* path) {
  return std::string("test://") + before_host + "127.0.0.1:" + std::to_string(port) + path;
}

TEST(ProtocolTransfer, ReadAndWriteCountTheBytesAndFailureDropsTheConnectedBit) {
  ScriptedPeer peer({ScriptedPeer::ReadUntil("HELLO"), ScriptedPeer::Send("hi")});
  TTestProtocol client(peer.port());
  ASSERT_EQ(client.Connect("127.0.0.1", nullptr, TProtocol::kDefaultPort), 1);
  *client.Status() |= TProtocol::kStatusResourceOpen;
  // The write must come first: the peer sends "hi" only after it has seen "HELLO", so an earlier
  // Read would wait for bytes that never come.
  EXPECT_EQ(client.Write("HELLO", 5), 5);
  char buffer[16];
  EXPECT_EQ(client.Read(buffer, sizeof buffer), 2);
  // Writes and reads advance one shared position: 5 bytes out plus 2 in make 7.
  EXPECT_EQ(client.GetPosition(), 7u);
  EXPECT_EQ(*client.Status() & kOpenAndConnected, kOpenAndConnected);
  EXPECT_EQ(client.Read(buffer, sizeof buffer), 0) << "the peer closed";
  // The end of the stream clears the resource bit along with the connected bit, although the
  // connection alone was lost.
  EXPECT_EQ(*client.Status() & kOpenAndConnected, 0u);
  EXPECT_EQ(client.GetPosition(), 7u);
}

TEST(ProtocolTransfer, ReadAndWriteWithoutASocketFail) {
  TTestProtocol client(1);
  char buffer[4];
  EXPECT_LT(client.Read(buffer, sizeof buffer), 0);
  EXPECT_LT(client.Write("x", 1), 0);
}

TEST(ProtocolOpenUrl, ConnectsToTheUrlsHostAndPortAndOpensItsPath) {
  ScriptedPeer peer({ScriptedPeer::Send(std::string(1000, 'x')), ScriptedPeer::Hold()});
  TTestProtocol client(1);  // a default port nothing listens on
  TURL url(Url("", peer.port(), "/inbox/file.txt").c_str());
  // A leftover size, so that the 0 expected after OpenURL can only come from a reset.
  client.SetSize(55);
  ASSERT_EQ(client.OpenURL(url, TProtocol::kModeRead), 1);
  EXPECT_EQ(client.opened, "inbox/file.txt");
  EXPECT_EQ(client.opened_mode, TProtocol::kModeRead);
  EXPECT_EQ(client.GetSize(), 0u) << "OpenURL starts the counts afresh";

  client.SetSize(1000);
  char buffer[100];
  // A Read may return fewer bytes than asked for, so each request is capped at what is still
  // missing: at position 250 it asks for 50. The position therefore stops at exactly 300 and 1000
  // - 300 leaves 700.
  while (client.GetPosition() < 300) {
    ASSERT_GT(client.Read(buffer, static_cast<int32_t>(std::min<uint32_t>(100, 300 - client.GetPosition()))), 0);
  }
  EXPECT_EQ(client.GetRemaining(), 700u);
}

TEST(ProtocolOpenUrl, UsesTheDefaultPortWithoutOneInTheUrlAndFailsWithoutConnecting) {
  // Two connections are allowed because two opens follow, and the second may connect anew.
  ScriptedPeer peer({ScriptedPeer::Hold()}, 2);
  TTestProtocol client(peer.port());
  TURL without_port("test://127.0.0.1/a.htm");
  EXPECT_EQ(client.OpenURLIfNewer(without_port, TProtocol::kModeWrite, TTime()), 1);
  EXPECT_EQ(client.opened, "a.htm");
  EXPECT_EQ(client.OpenURLIfOlder(without_port, TProtocol::kModeRead, TTime()), 1);
  EXPECT_EQ(client.opened_mode, TProtocol::kModeRead);

  TTestProtocol nowhere(peer.port());
  TURL bad("test://300.1.2.3/a.htm");
  // The OpenResource override overwrites this field on each call, so finding it unchanged proves
  // that the failed connect, caused by the impossible address part 300, stopped OpenURL before it
  // opened anything.
  nowhere.opened = "untouched";
  EXPECT_EQ(nowhere.OpenURL(bad, TProtocol::kModeRead), 0);
  EXPECT_EQ(nowhere.opened, "untouched");
}

TEST(ProtocolFiles, PutSendsALocalFileAndGetStoresWhatArrives) {
  qvtest::TempDir dir;
  std::string content;
  // The pattern repeats every 23 bytes, which divides no power of two, so a lost or doubled block
  // of such a size would show in the comparison.
  for (int i = 0; i < 1000; ++i) content += static_cast<char>('A' + i % 23);
  qvtest::WriteFile(dir.File("page.htm"), content);
  {
    ScriptedPeer sink({ScriptedPeer::Hold()});
    TTestProtocol client(sink.port());
    ASSERT_EQ(client.Connect("127.0.0.1", nullptr, TProtocol::kDefaultPort), 1);
    EXPECT_EQ(client.Put(dir.File("page.htm").c_str()), 1);
    EXPECT_EQ(client.GetPosition(), 1000u);
    // The qualified call skips the override, whose "QUIT" would otherwise end up behind the file's
    // content in received(). Closing must also precede the wait, because Hold ends only when the
    // client closes.
    client.TProtocol::Disconnect();
    ASSERT_TRUE(sink.WaitUntilFinished(1));
    EXPECT_EQ(sink.received(), content);
    EXPECT_EQ(client.Put(dir.File("missing.htm").c_str()), 0);
  }
  {
    // A longer file already there is replaced, not overwritten in part.
    qvtest::WriteFile(dir.File("download.htm"), std::string(5000, '#'));
    // The script ends after the send and the peer then closes, which is how Get learns that the
    // content is complete; no size was set.
    ScriptedPeer source({ScriptedPeer::Send(content)});
    TTestProtocol client(source.port());
    ASSERT_EQ(client.Connect("127.0.0.1", nullptr, TProtocol::kDefaultPort), 1);
    EXPECT_EQ(client.Get(dir.File("download.htm").c_str()), 1);
    EXPECT_EQ(qvtest::ReadFile(dir.File("download.htm")), content);
    EXPECT_EQ(client.Get(dir.File("no-such-folder/x.htm").c_str()), 0);
  }
}

TEST(ProtocolDefaults, TheBaseOperationsAnswerAsAClientWithoutThem) {
  TTestProtocol client(1);
  // Qualified to get past the test client's override, which would record the name and return 1.
  EXPECT_EQ(client.TProtocol::OpenResource("x", TProtocol::kModeRead), 0);
  EXPECT_EQ(client.Close(), 1);
  EXPECT_EQ(client.OpenCurrent(TProtocol::kModeRead), 0);
  EXPECT_EQ(client.GetFirst(), 0);
  EXPECT_EQ(client.GetNext(), 0);
  // The test client overrides only the protocol name, so the content type must be derived from it.
  EXPECT_STREQ(client.GetContentType(), "TEST");
  EXPECT_NE(client.GetTime()->Ticks(), 0u) << "the resource time starts as now";
  client.SetSize(42);
  EXPECT_EQ(client.GetSize(), 42u);
  EXPECT_EQ(client.OpenResourceIfNewer("n", TProtocol::kModeWrite, TTime()), 1);
  // The conditional open ended up in the virtual OpenResource, which recorded the name.
  EXPECT_EQ(client.opened, "n");
}

}  // namespace
