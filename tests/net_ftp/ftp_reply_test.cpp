// Replies as a scripted server writes them: multi-line forms, overlong
// lines, malformed lines, and passive replies good and bad.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/net_ftp/ftp_test_support.h"
#include "tests/net_socket/scripted_peer.h"

namespace {

using qvtest::ScriptedPeer;

// Checks how the client reads replies byte for byte, with a peer that plays a fixed list of steps:
// send this text, wait for that command. The client's calls drive the script forward, so a reply
// cut short or read too far shows up as a wrong result in the next call. The later tests turn to
// the data connection: first the address parsed from a passive reply, then active mode, where
// ConnectFrom plays both the genuine server and a stranger.
TEST(FtpReplies, AMultiLineGreetingIsOneReplyWhateverItsInnerLinesHold) {
  const std::string greeting = "220-Welcome\r\n220 Ready.\r\n";
  // The line "220 " ends the reply; an inner "230 ..." or "220-..." does not.
  const std::string long_greeting =
      "220-Welcome\r\n230 inner line with another code\r\n220-still inner\r\n   220 padded\r\n" +
      std::string(600, 'x') + "\r\n220 Ready.\r\n";
  for (const std::string& text : {greeting, long_greeting}) {
    // The 230 comes straight after USER, so the log-on is complete without a password step.
    ScriptedPeer peer({ScriptedPeer::Send(text), ScriptedPeer::ReadUntil("USER"), ScriptedPeer::Send("230 In.\r\n"),
                       ScriptedPeer::ReadUntil("TYPE"), ScriptedPeer::Send("200 Type set.\r\n"), ScriptedPeer::Hold()});
    TFTP client;
    ASSERT_EQ(client.Connect("127.0.0.1", nullptr, peer.port()), 1);
    // Had the greeting been ended too early, one of its remaining lines would be taken as the
    // answer to TYPE.
    EXPECT_EQ(client.SetType("I"), 1);
  }
}

TEST(FtpReplies, MalformedReplyLinesFail) {
  // In turn: too few digits, letters instead of digits, a code followed by neither a space nor a
  // hyphen, and an empty line.
  for (const char* greeting : {"22\r\n", "ABC ready\r\n", "220x ready\r\n", "\r\n"}) {
    SCOPED_TRACE(greeting);
    ScriptedPeer peer({ScriptedPeer::Send(greeting), ScriptedPeer::Hold()});
    TFTP client;
    EXPECT_EQ(client.Connect("127.0.0.1", nullptr, peer.port()), 0);
    EXPECT_EQ(*client.Status() & TProtocol::kStatusConnected, 0u);
  }
}

TEST(FtpReplies, AnOverlongReplyLineIsReadWholeBeforeTheNextReply) {
  ScriptedPeer peer({ScriptedPeer::Send("220 Hi.\r\n"), ScriptedPeer::ReadUntil("USER"),
                     ScriptedPeer::Send("230 " + std::string(1000, 'y') + "\r\n"), ScriptedPeer::ReadUntil("TYPE"),
                     ScriptedPeer::Send("504 Not this type.\r\n"), ScriptedPeer::Hold()});
  TFTP client;
  ASSERT_EQ(client.Connect("127.0.0.1", nullptr, peer.port()), 1);
  EXPECT_EQ(client.SetType("E"), 0);
  // Any unread rest of the long 230 line would be parsed in place of this reply, so getting
  // exactly 504 shows that the whole line was consumed.
  EXPECT_EQ(client.LastReplyCode(), 504);
}

TEST(FtpReplies, PassiveRepliesGiveAddressAndPortOrFail) {
  struct Case {
    // The rejected forms are five or seven numbers, a value above 255, a space inside the
    // parenthesis, an overlong run of digits even though its value is 6, parentheses in the wrong
    // order, no numbers, and a code other than 227.
    const char* reply;
    int32_t result;
    uint8_t address[4];
    // The port is the fifth number times 256 plus the sixth: 19 * 256 + 137 = 5001, and 255,255
    // gives the highest port, 65535.
    uint16_t port;
  } cases[] = {
      {"227 Entering Passive Mode (192,168,1,2,19,137).\r\n", 1, {192, 168, 1, 2}, 5001},
      {"227 =(127,0,0,1,255,255)\r\n", 1, {127, 0, 0, 1}, 65535},
      {"227 (1,2,3,4,5)\r\n", 0, {}, 0},
      {"227 x(1,2,3,4,5,256)\r\n", 0, {}, 0},
      {"227 x(1,2,3,4,5,6,7)\r\n", 0, {}, 0},
      {"227 x( 1,2,3,4,5,6)\r\n", 0, {}, 0},
      {"227 x(1,2,3,4,5,00000000000000000006)\r\n", 0, {}, 0},
      {"227 x)1,2,3,4,5,6(\r\n", 0, {}, 0},
      {"227 no numbers at all\r\n", 0, {}, 0},
      {"425 Cannot open passive connection.\r\n", 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    ScriptedPeer pasv({ScriptedPeer::Send("220 Hi.\r\n"), ScriptedPeer::ReadUntil("USER"),
                       ScriptedPeer::Send("230 In.\r\n"), ScriptedPeer::ReadUntil("PASV"), ScriptedPeer::Send(c.reply),
                       ScriptedPeer::Hold()});
    TFTP client;
    ASSERT_EQ(client.Connect("127.0.0.1", nullptr, pasv.port()), 1);
    TDestination destination;
    ASSERT_EQ(client.GetDataStreamAddress(&destination), c.result);
    // Rows that expect failure hold empty placeholders for address and port, so these are compared
    // only after a success.
    if (c.result == 1) {
      EXPECT_EQ(std::vector<uint8_t>(destination.address, destination.address + 4),
                std::vector<uint8_t>(c.address, c.address + 4));
      EXPECT_EQ(destination.port.HostOrder(), c.port);
    }
  }
}

// A connection to 127.0.0.1:port from the given loopback source address.
int ConnectFrom(const char* source, uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source, &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  // Binding before connecting is what fixes the source address. The source port stays 0, which
  // lets the system pick a free one.
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  // The caller owns the descriptor and has to close it.
  return fd;
}

TEST(FtpActiveMode, TakesTheDataConnectionOnlyFromTheControlPeer) {
  ScriptedPeer peer({ScriptedPeer::Send("220 Hi.\r\n"), ScriptedPeer::ReadUntil("USER"), ScriptedPeer::Send("230 In.\r\n"),
                     ScriptedPeer::ReadUntil("PORT"), ScriptedPeer::Send("200 PORT ok.\r\n"),
                     ScriptedPeer::ReadUntil("RETR"), ScriptedPeer::Send("150 Here it comes.\r\n"),
                     ScriptedPeer::Hold()});
  TFTP client;
  ASSERT_EQ(client.Connect("127.0.0.1", nullptr, peer.port()), 1);
  // The server's side needs its own thread, because the main thread is meanwhile inside
  // InitiateDataStream, which needs the data connection made here.
  std::thread server_side([&peer] {
    std::string received;
    // Polls up to 500 times at 10 ms, about five seconds, for RETR, which the client sends after
    // PORT.
    for (int i = 0; i < 500 && (received = peer.received()).find("RETR") == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    int h[4], p1 = 0, p2 = 0;
    const std::size_t at = received.find("PORT ");
    if (at == std::string::npos ||
        std::sscanf(received.c_str() + at, "PORT %d,%d,%d,%d,%d,%d", &h[0], &h[1], &h[2], &h[3], &p1, &p2) != 6) {
      return;
    }
    const uint16_t port = static_cast<uint16_t>(p1 * 256 + p2);
    // The stranger goes first, from a second loopback address. Its connect may succeed or fail,
    // and both are acceptable: what counts is that its bytes never reach the reader.
    const int stranger = ConnectFrom("127.0.0.2", port);
    if (stranger >= 0) (void)!write(stranger, "forged", 6);
    // Gives the client time to meet the stranger's connection before the genuine one arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int server = ConnectFrom("127.0.0.1", port);
    if (server >= 0) (void)!write(server, "genuine", 7);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Closing the genuine connection marks the end of the data and lets the read loop below
    // finish.
    close(server);
    if (stranger >= 0) close(stranger);
  });
  ASSERT_EQ(client.InitiateDataStream("RETR", "file"), 1);
  char bytes[32];
  std::string got;
  int32_t count;
  while ((count = client.Read(bytes, sizeof bytes)) > 0) got.append(bytes, static_cast<std::size_t>(count));
  // The thread uses peer by reference, so it must have ended before peer is destroyed.
  server_side.join();
  EXPECT_EQ(got, "genuine");
}

}  // namespace
