// TPOP3 against Dovecot: log-on, the walk over the header blocks, messages
// retrieved whole and deleted, with messages made by Python's email package.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/pop3.h"
#include "tests/net_protocol/history_capture.h"
#include "tests/support/mail_servers.h"

namespace {

using qvtest::DovecotOptions;
using qvtest::DovecotPop3;
using Lines = std::vector<std::string>;

// Gives the tests a running server and a log-on in one call each; the base class supplies the
// history lines they compare.
class Pop3Dovecot : public qvtest::HistoryCapture {
 protected:
  static std::unique_ptr<DovecotPop3> StartDovecot(const DovecotOptions& options = {}) {
    std::string error;
    auto server = DovecotPop3::Start(options, &error);
    // An ASSERT cannot be used in a function that returns a value, so a failed start is recorded
    // here and the null pointer handed on. That is why each test asserts the server again before
    // using it.
    EXPECT_NE(server, nullptr) << error;
    return server;
  }
  static int32_t LogOn(TPOP3& client, const DovecotPop3& server, const char* password = nullptr) {
    const TSecurityInfo security(server.user(), password != nullptr ? password : server.password());
    return client.Connect("127.0.0.1", &security, server.port());
  }
};

// The body of a message as its file holds it: everything after the empty
// line that ends the header block; nothing when there is none.
std::string BodyOf(const std::string& message) {
  // The first empty line ends the headers, and later ones belong to the body: "A:
  // b\r\n\r\nHi\r\n\r\n" gives "Hi\r\n\r\n".
  const std::size_t end = message.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : message.substr(end + 4);
}

// Read until the end of the message, in reads of `size`.
std::string ReadBody(TPOP3& client, int32_t size) {
  // A count of 0 or less ends the loop, so a failed read gives a short body, which shows only when
  // the caller compares the text.
  std::string body;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  for (int32_t count; (count = client.Read(buffer.data(), size)) > 0;) body.append(buffer.data(), count);
  return body;
}

TEST_F(Pop3Dovecot, LogOnWithTheRightPasswordAndTheWrongOne) {
  auto server = StartDovecot();
  ASSERT_NE(server, nullptr);
  server->Deliver(qvtest::PythonMessage("plain"));
  server->Deliver(qvtest::PythonMessage("dotted"));

  TPOP3 refused;
  EXPECT_EQ(LogOn(refused, *server, "wrong"), 0);
  EXPECT_EQ(history, Lines{"[AUTH] Authentication failed. (POP3)"});

  // The refused log-on has left a line in the history; it is cleared so that the next comparison
  // sees only what the second client reports.
  capture.Clear();
  TPOP3 client;
  ASSERT_EQ(LogOn(client, *server), 1);
  EXPECT_EQ(client.MessageCount(), 2);
  EXPECT_EQ(client.CurrentMessage(), 0);
  EXPECT_EQ(history, Lines{"Unknown command: LAST (POP3)"}) << "a refused LAST is reported but logs on";
  EXPECT_EQ(client.Disconnect(), 1);
}

TEST_F(Pop3Dovecot, LastTellsTheLastMessageRead) {
  // With this option the server answers LAST, so the history stays empty here, unlike in the other
  // tests.
  auto server = StartDovecot({.last = true});
  ASSERT_NE(server, nullptr);
  for (int i = 0; i < 3; ++i) server->Deliver(qvtest::PythonMessage("plain"));
  {
    TPOP3 client;
    ASSERT_EQ(LogOn(client, *server), 1);
    EXPECT_EQ(client.LastRead(), 0);
    // Message 2 is retrieved and the session ended properly, which is what the next log-on learns
    // through LAST. Message 1 is never opened.
    ASSERT_EQ(client.OpenResource("2", TProtocol::kModeRead), 1);
    ReadBody(client, 512);
    EXPECT_EQ(client.Disconnect(), 1);
  }
  TPOP3 client;
  ASSERT_EQ(LogOn(client, *server), 1);
  EXPECT_EQ(client.LastRead(), 2);
  EXPECT_TRUE(history.empty());
  // New means after the last one read: LAST gave 2, so the walk starts at 3, and the unread
  // message 1 is not offered.
  ASSERT_EQ(client.GetFirstNew(), 1);
  EXPECT_EQ(client.CurrentMessage(), 3);
}

TEST_F(Pop3Dovecot, WalksHeadersRetrievesBodiesByteForByteAndDeletes) {
  auto server = StartDovecot();
  ASSERT_NE(server, nullptr);
  const Lines names = {"plain", "dotted", "headers-only", "nested-multipart", "big"};
  std::vector<std::string> delivered;
  for (const std::string& name : names) {
    delivered.push_back(qvtest::PythonMessage(name));
    ASSERT_FALSE(delivered.back().empty()) << name;
    server->Deliver(delivered.back());
  }

  TPOP3 client;
  ASSERT_EQ(LogOn(client, *server), 1);
  ASSERT_EQ(client.MessageCount(), 5);

  // The header blocks, one TOP each.
  Lines subjects;
  // The walk ends when GetNext returns 0. By then the position has moved one past the last
  // message, which is the 6 checked below for five messages.
  for (int32_t more = client.GetFirst(); more; more = client.GetNext()) {
    subjects.push_back(client.SubjectHeader() != nullptr ? client.SubjectHeader() : "<none>");
    EXPECT_STREQ(client.From(), client.CurrentMessage() == 1 ? "Anna Reader <anna@example.org>" : "anna@example.org");
  }
  EXPECT_EQ(subjects,
            (Lines{"A plain message", "Dots at line starts", "Only headers", "Nested parts", "Ten megabytes"}));
  EXPECT_EQ(client.CurrentMessage(), 6);

  // GetInfo goes straight to a message by number, whatever the position the walk ended at.
  ASSERT_EQ(client.GetInfo(1), 1);
  EXPECT_STREQ(client.To(), "Forum <forum@example.org>");
  EXPECT_STREQ(client.MessageId(), "<plain@example.org>");
  EXPECT_STREQ(client.GetContentType(), "text/plain; charset=\"utf-8\"");
  EXPECT_EQ(client.BBSHeader(), nullptr);
  // This is a reference to the client's time, not a copy, so it is checked before the next
  // GetInfo.
  const TTime& date = *client.GetTime();
  EXPECT_EQ(date.Year(), 1998);
  EXPECT_EQ(date.Month(), 3);
  EXPECT_EQ(date.Day(), 3);
  EXPECT_EQ(date.Hour(), 10);
  EXPECT_EQ(date.Minute(), 15);
  ASSERT_EQ(client.GetInfo(3), 1);
  EXPECT_EQ(client.GetTime()->Year(), 1997) << "Date: 1 Jan 97 08:00";

  // Whole messages: the bodies as Python wrote them, in small reads (lines
  // in pieces) and large ones.
  for (std::size_t i = 0; i < delivered.size(); ++i) {
    // The read size depends on the index: messages 1 and 3 are read 7 bytes at a time, 2 and 4 in
    // 100 and the big one in 4096. POP3 doubles a dot at the start of a line on the wire, so the
    // dotted message matches only if the client takes the extra dot away again.
    SCOPED_TRACE(names[i]);
    ASSERT_EQ(client.OpenResource(std::to_string(i + 1).c_str(), TProtocol::kModeRead), 1);
    EXPECT_EQ(client.SubjectHeader(), subjects[i]);
    EXPECT_EQ(ReadBody(client, names[i] == "big" ? 4096 : i % 2 == 0 ? 7 : 100), BodyOf(delivered[i]));
    EXPECT_EQ(client.Read(nullptr, 0), 0) << "the message stays ended";
  }

  // Deletions take effect at QUIT.
  for (int32_t more = client.GetFirst(); more; more = client.GetNext()) EXPECT_EQ(client.DeleteCurrent(), 1);
  // All five are only marked so far; the mailbox is unchanged until the client says goodbye.
  EXPECT_EQ(server->Mailbox().size(), 5u);
  EXPECT_EQ(client.Disconnect(), 1);
  EXPECT_TRUE(server->Mailbox().empty());
  // One line in all, the refused LAST from the log-on: neither the walks past the last message nor
  // the deletions reported anything.
  EXPECT_TRUE(history.size() == 1 && history[0].find("LAST") != std::string::npos) << history.size();
}

TEST_F(Pop3Dovecot, DeletionsWithoutAGoodbyeAreNotCommitted) {
  auto server = StartDovecot();
  ASSERT_NE(server, nullptr);
  server->Deliver(qvtest::PythonMessage("plain"));
  {
    TPOP3 client;
    ASSERT_EQ(LogOn(client, *server), 1);
    ASSERT_EQ(client.GetFirst(), 1);
    EXPECT_EQ(client.DeleteCurrent(), 1);
  }  // destroyed while connected: the connection closes without QUIT
  TPOP3 client;
  ASSERT_EQ(LogOn(client, *server), 1);
  // The second session counts the message again, because the server drops the deletion marks of a
  // session that ends without QUIT.
  EXPECT_EQ(client.MessageCount(), 1);
  EXPECT_EQ(client.Disconnect(), 1);
  EXPECT_EQ(server->Mailbox().size(), 1u);
}

TEST_F(Pop3Dovecot, AMessageReadInPartLeavesTheDialogueInStep) {
  auto server = StartDovecot();
  ASSERT_NE(server, nullptr);
  server->Deliver(qvtest::PythonMessage("nested-multipart"));
  server->Deliver(qvtest::PythonMessage("plain"));
  TPOP3 client;
  ASSERT_EQ(LogOn(client, *server), 1);
  ASSERT_EQ(client.GetFirst(), 1);
  ASSERT_EQ(client.OpenCurrent(TProtocol::kModeRead), 1);
  char line[64];
  // At most 64 bytes are taken, so the rest of message 1 is still to come on the connection.
  // GetNext has to read it to its end before it sends its own command, or message text would be
  // parsed as the reply.
  ASSERT_GT(client.Read(line, sizeof line), 0);
  ASSERT_EQ(client.GetNext(), 1) << "the rest of message 1 is not taken for the reply";
  EXPECT_STREQ(client.SubjectHeader(), "A plain message");
  EXPECT_EQ(client.GetNext(), 0);
  EXPECT_EQ(history.size(), 1u) << "only the refused LAST: one past the last message stays silent";
  EXPECT_EQ(client.Disconnect(), 1);
}

}  // namespace
