// Header blocks as servers send them, and as no ready-made server does,
// from a scripted peer: what is kept, and that the dialogue stays in step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/pop3.h"
#include "tests/net_socket/scripted_peer.h"

namespace {

using qvtest::ScriptedPeer;
using Steps = std::vector<ScriptedPeer::Step>;

// A log-on of one message, then the steps given.
Steps LoggedOn(Steps then) {
  Steps steps = {ScriptedPeer::Send("+OK ready\r\n"),      ScriptedPeer::ReadUntil("USER u\r\n"),
                 ScriptedPeer::Send("+OK\r\n"),            ScriptedPeer::ReadUntil("PASS p\r\n"),
                 ScriptedPeer::Send("+OK\r\n"),            ScriptedPeer::ReadUntil("STAT\r\n"),
                 ScriptedPeer::Send("+OK 1 1000\r\n"),     ScriptedPeer::ReadUntil("LAST\r\n"),
                 ScriptedPeer::Send("+OK 0\r\n")};
  steps.insert(steps.end(), then.begin(), then.end());
  return steps;
}

int32_t LogOn(TPOP3& client, const ScriptedPeer& peer) {
  const TSecurityInfo security("u", "p");
  return client.Connect("127.0.0.1", &security, peer.port());
}

std::string Text(const char* kept) { return kept != nullptr ? kept : "<none>"; }

TEST(Pop3Headers, KeptValuesOfAHeaderBlock) {
  const std::string long_value(2000, 'x');
  struct Case {
    const char* name;
    std::string block;
    std::string subject, to;
  } cases[] = {
      {"plain", "Subject: Hello\r\nTo: forum@example.org\r\n", "Hello", "forum@example.org"},
      {"no blank after the colon", "Subject:Hello\r\nTo:\tforum@example.org\r\n", "Hello", "forum@example.org"},
      {"tab continuation", "Subject: Hello\r\n\tWorld\r\n", "Hello World", "<none>"},
      {"blank continuation", "Subject: Hello\r\n World\r\nTo: a@example.org,\r\n  b@example.org\r\n", "Hello World",
       "a@example.org,  b@example.org"},
      {"a value folded right after the colon", "Subject:\r\n Hostile words\r\nTo:\r\n\t forum@example.org\r\n",
       "Hostile words", "forum@example.org"},
      {"names ignore case, the last one counts", "SUBJECT: one\r\nsubject: two\r\n", "two", "<none>"},
      {"not headers", "From anna@example.org Tue Mar  3\r\nX Y: z\r\n: empty\r\nSubject: kept\r\n", "kept", "<none>"},
      {"a name too long", std::string(48, 'N') + ": v\r\nSubject: after\r\n", "after", "<none>"},
      {"a line too long", "Subject: " + long_value + "\r\nTo: forum@example.org\r\n",
       long_value.substr(0, 1023 - 9), "forum@example.org"},  // lines are read up to 1023 characters
      {"continuations cut to the room", "Subject: " + long_value.substr(0, 1000) + "\r\n\t" + long_value + "\r\n",
       long_value.substr(0, 1000) + " " + long_value.substr(0, 21), "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPeer peer(LoggedOn({ScriptedPeer::ReadUntil("TOP 1 0\r\n"),
                                ScriptedPeer::Send("+OK\r\n" + c.block + "\r\n.\r\n"),
                                ScriptedPeer::ReadUntil("TOP 2 0\r\n"), ScriptedPeer::Send("-ERR no message\r\n"),
                                ScriptedPeer::Hold()}));
    TPOP3 client;
    ASSERT_EQ(LogOn(client, peer), 1);
    ASSERT_EQ(client.GetFirst(), 1);
    EXPECT_EQ(Text(client.SubjectHeader()), c.subject);
    EXPECT_EQ(Text(client.To()), c.to);
    EXPECT_EQ(client.GetNext(), 0) << "in step: the refusal is the reply to the next TOP";
  }
}

TEST(Pop3Headers, AMessageOfHeadersOnlyEndsAtItsEndMark) {
  // No empty line after the headers: the end mark ends the block, and the
  // body is empty.
  ScriptedPeer peer(LoggedOn({ScriptedPeer::ReadUntil("TOP 1 0\r\n"),
                              ScriptedPeer::Send("+OK\r\nSubject: only\r\n\tcontinued\r\n.\r\n"),
                              ScriptedPeer::ReadUntil("RETR 1\r\n"),
                              ScriptedPeer::Send("+OK\r\nSubject: only\r\n.\r\n"),
                              ScriptedPeer::ReadUntil("DELE 1\r\n"), ScriptedPeer::Send("+OK\r\n"),
                              ScriptedPeer::ReadUntil("QUIT\r\n"), ScriptedPeer::Send("+OK bye\r\n"),
                              ScriptedPeer::Hold()}));
  TPOP3 client;
  ASSERT_EQ(LogOn(client, peer), 1);
  ASSERT_EQ(client.GetFirst(), 1);
  EXPECT_STREQ(client.SubjectHeader(), "only continued");
  ASSERT_EQ(client.OpenCurrent(TProtocol::kModeRead), 1);
  char line[64];
  EXPECT_EQ(client.Read(line, sizeof line), 0);
  EXPECT_EQ(client.DeleteCurrent(), 1);
  EXPECT_EQ(client.Disconnect(), 1);
}

TEST(Pop3Headers, BodyLinesLoseTheServersStuffing) {
  ScriptedPeer peer(LoggedOn({ScriptedPeer::ReadUntil("RETR 1\r\n"),
                              ScriptedPeer::Send("+OK\r\nSubject: s\r\n\r\n..\r\n..x\r\n \r\nmid.dle\r\n"
                                                 "...\r\nlast\r\n.\r\n"),
                              ScriptedPeer::Hold()}));
  TPOP3 client;
  ASSERT_EQ(LogOn(client, peer), 1);
  ASSERT_EQ(client.OpenResource("1", TProtocol::kModeRead), 1);
  std::vector<std::string> lines;
  char line[64];
  for (int32_t count; (count = client.Read(line, sizeof line)) > 0;) lines.emplace_back(line, count);
  EXPECT_EQ(lines, (std::vector<std::string>{".\r\n", ".x\r\n", "\r\n", "mid.dle\r\n", "..\r\n", "last\r\n"}));
}

TEST(Pop3Headers, CommandsAndNumbersOnTheWire) {
  ScriptedPeer peer(LoggedOn({ScriptedPeer::ReadUntil("TOP 1 0\r\n"), ScriptedPeer::Send("-ERR gone\r\n"),
                              ScriptedPeer::Hold()}));
  TPOP3 client;
  ASSERT_EQ(LogOn(client, peer), 1);
  EXPECT_EQ(client.MessageCount(), 1);
  EXPECT_EQ(client.LastRead(), 0);
  EXPECT_EQ(client.GetFirst(), 0);
  EXPECT_EQ(client.OpenResource("1\r\nDELE 1", TProtocol::kModeRead), 0) << "refused, not sent";
  EXPECT_EQ(client.OpenResource("1", TProtocol::kModeWrite), 0);
  client.TProtocol::Disconnect();
  ASSERT_TRUE(peer.WaitUntilFinished(1));
  EXPECT_EQ(peer.received(), "USER u\r\nPASS p\r\nSTAT\r\nLAST\r\nTOP 1 0\r\n");
  EXPECT_EQ(client.GetDefaultPort(), 110);
  EXPECT_STREQ(client.GetProtocolName(), "POP3");
  EXPECT_STREQ(client.GetContentType(), "");
}

// The client's own virtual operation follows the destructor's two slots,
// after the 25 of every client.
TEST(Pop3Headers, ProcessObjectInfoHasTheSlotAfterTheDestructor) {
  TPOP3 client;
  void** slots = *reinterpret_cast<void***>(&client);
  using Process = int32_t (*)(TPOP3*, const char*, const char*);
  EXPECT_EQ(reinterpret_cast<Process>(slots[27])(&client, "Subject", "by slot"), 1);
  EXPECT_STREQ(client.SubjectHeader(), "by slot");
}

}  // namespace
