// TSMTP's reading of replies, against a scripted peer that answers as no
// ready-made server does.
#include <gtest/gtest.h>

#include "engine/net/smtp.h"
#include "tests/net_socket/scripted_peer.h"

namespace {

using qvtest::ScriptedPeer;

TEST(SmtpDialogue, AMultiLineGreetingIsOneReplyAndABareCodeCounts) {
  // A hyphen after the code announces further lines, so the greeting ends at "220 last". The peer
  // then holds back its "250" until a whole line from the client has arrived.
  ScriptedPeer peer({ScriptedPeer::Send("220-first\r\n220-second\r\n220 last\r\n"), ScriptedPeer::ReadUntil("\r\n"),
                     ScriptedPeer::Send("250\r\n"), ScriptedPeer::Hold()});
  TSMTP client;
  EXPECT_EQ(client.Connect("127.0.0.1", peer.port()), 1);
  EXPECT_EQ(peer.received(), "Helo 127.0.0.1\r\n");
}

TEST(SmtpDialogue, ARefusedGreetingSendsNothing) {
  ScriptedPeer peer({ScriptedPeer::Send("421 busy\r\n"), ScriptedPeer::Hold()});
  TSMTP client;
  EXPECT_EQ(client.Connect("127.0.0.1", peer.port()), 0);
  // The base Disconnect closes the socket without SMTP's closing command, which would spoil the
  // check for an empty transcript; the close also lets Hold finish.
  client.TProtocol::Disconnect();
  ASSERT_TRUE(peer.WaitUntilFinished(1));
  EXPECT_EQ(peer.received(), "");
}

TEST(SmtpDialogue, ReplyCodes) {
  struct Case {
    // The expected text starts after the first blank of the first line, so "250-first line" yields
    // "line". Codes without three digits, such as "25" or "2x0", yield 0.
    const char* reply;
    int32_t code;
    const char* text;
  } cases[] = {
      {"250 OK done\r\n", 250, "OK done"},
      {"250\r\n", 250, ""},
      {"250-first line\r\n250-b\r\n250 c\r\n", 250, "line"},
      {"25\r\n", 0, ""},
      {"2x0 no\r\n", 0, ""},
      {"354 go ahead\r\n", 354, "go ahead"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    ScriptedPeer peer({ScriptedPeer::Send(c.reply), ScriptedPeer::Send("999 next\r\n"), ScriptedPeer::Hold()});
    TSMTP client;
    // The base Connect leaves the greeting unread; TSMTP's own would consume the reply under test.
    ASSERT_EQ(client.TProtocol::Connect("127.0.0.1", nullptr, peer.port()), 1);
    char text[64];
    EXPECT_EQ(client.GetResponse(text, sizeof text), c.code);
    if (c.code != 0) {
      EXPECT_STREQ(text, c.text);
      // A reply cut short after its first line would give 250 here instead of 999. The null buffer
      // asks for the code alone.
      EXPECT_EQ(client.GetResponse(nullptr, 0), 999) << "the reply was read whole, and no further";
    }
  }
}

TEST(SmtpDialogue, DefaultPortAndNames) {
  TSMTP client;
  EXPECT_EQ(client.GetDefaultPort(), 25);
  EXPECT_STREQ(client.GetProtocolName(), "SMTP");
  EXPECT_STREQ(client.GetContentType(), "SMTP");
  EXPECT_EQ(client.OpenResource("bob@example.org", TProtocol::kModeRead), 0);
}

}  // namespace
