// TSMTP against aiosmtpd, which records every command and every message it
// accepted, and refuses the commands a test chooses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/smtp.h"
#include "tests/support/mail_servers.h"

namespace {

using qvtest::SmtpRecorder;
using qvtest::SmtpRecorderOptions;
using Messages = std::vector<SmtpRecorder::Message>;
using Lines = std::vector<std::string>;

std::unique_ptr<SmtpRecorder> StartRecorder(const SmtpRecorderOptions& options = {}) {
  std::string error;
  auto server = SmtpRecorder::Start(options, &error);
  EXPECT_NE(server, nullptr) << error;
  return server;
}

// Writes the body in the given pieces; false when a Write failed.
bool WritePieces(TSMTP& client, const std::vector<std::string>& pieces) {
  for (const std::string& piece : pieces) {
    if (client.Write(piece.data(), static_cast<int32_t>(piece.size())) != static_cast<int32_t>(piece.size())) {
      return false;
    }
  }
  return true;
}

// A recorder and a client connected to it.
class SmtpRecorderSession : public ::testing::Test {
 protected:
  bool Open(const SmtpRecorderOptions& options = {}) {
    server = StartRecorder(options);
    return server != nullptr && client.Connect("127.0.0.1", server->port()) == 1;
  }

  std::unique_ptr<SmtpRecorder> server;
  TSMTP client;
};

TEST_F(SmtpRecorderSession, OneTransactionPerMessageWithTheBodyAsWritten) {
  ASSERT_TRUE(Open());

  // A body cut anywhere, line-leading dots on both sides of a cut and a CR
  // LF split over two Writes, bare LF and bare CR line ends.
  client.From("Anna Reader <anna@example.org>");
  client.Subject("Welcome");
  client.BBS("Quorvane Test");
  EXPECT_EQ(client.OpenResource("Bob <bob@example.org>", TProtocol::kModeWrite), 1);
  EXPECT_EQ(client.OpenResource("carol@example.org", TProtocol::kModeWrite), 1);
  ASSERT_TRUE(WritePieces(client, {"First line\r", "\n.\r\n", ".", "hidden dot\n..two\rbare cr\r\n", "no end"}));
  EXPECT_EQ(client.Close(), 1);

  // The second message keeps the sender; the header texts went with the first.
  EXPECT_EQ(client.OpenResource("dave@example.org", TProtocol::kModeWrite), 1);
  ASSERT_TRUE(WritePieces(client, {"Second\r\n"}));
  EXPECT_EQ(client.Close(), 1);

  // No sender: the envelope says anonymous.
  client.From(nullptr);
  client.Subject("Third");
  EXPECT_EQ(client.OpenResource("erin@example.org", TProtocol::kModeWrite), 1);
  ASSERT_TRUE(WritePieces(client, {".\r\n"}));
  EXPECT_EQ(client.Close(), 1);
  EXPECT_EQ(client.Disconnect(), 0);

  const Messages messages = server->Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].from, "anna@example.org");
  EXPECT_EQ(messages[0].to, (Lines{"bob@example.org", "carol@example.org"}));
  EXPECT_EQ(messages[0].data,
            "Subject: Welcome\r\nBBS: Quorvane Test\r\n\r\n"
            "First line\r\n.\r\n.hidden dot\r\n..two\r\nbare cr\r\nno end\r\n");
  EXPECT_EQ(messages[1].from, "anna@example.org");
  EXPECT_EQ(messages[1].to, Lines{"dave@example.org"});
  EXPECT_EQ(messages[1].data, "Second\r\n") << "no header text: no empty line before the body";
  EXPECT_EQ(messages[2].from, "anonymous");
  EXPECT_EQ(messages[2].data, "Subject: Third\r\n\r\n.\r\n");

  EXPECT_EQ(server->Commands(),
            (Lines{"HELO 127.0.0.1", "MAIL From:<anna@example.org>", "RCPT To:<bob@example.org>",
                   "RCPT To:<carol@example.org>", "DATA", "MAIL From:<anna@example.org>", "RCPT To:<dave@example.org>",
                   "DATA", "MAIL From:<anonymous>", "RCPT To:<erin@example.org>", "DATA", "QUIT"}));
}

TEST(SmtpRecorder, RefusalsFailTheStepAndKeepTheDialogueInStep) {
  struct Case {
    const char* name;
    SmtpRecorderOptions::Refusal refusal;
    int32_t opened;  // recipients accepted of the two
    int32_t written, closed;
    Lines commands;  // of the refused message
  } cases[] = {
      {"sender refused", {"MAIL", "550 5.7.1 not you", "anna@"}, 0, 0, 0,
       {"MAIL From:<anna@example.org>", "RCPT To:<bob@example.org>", "MAIL From:<anna@example.org>",
        "RCPT To:<carol@example.org>", "DATA", "RSET"}},
      {"one recipient refused", {"RCPT", "550 5.1.1 no such user", "bob@"}, 1, 5, 1,
       {"MAIL From:<anna@example.org>", "RCPT To:<bob@example.org>", "RCPT To:<carol@example.org>", "DATA"}},
      {"data refused", {"DATA", "554 5.5.0 no data today", "", 1}, 2, 0, 0,
       {"MAIL From:<anna@example.org>", "RCPT To:<bob@example.org>", "RCPT To:<carol@example.org>", "DATA",
        "RSET"}},
      {"message refused at its end", {".", "554 5.6.0 content refused", "", 1}, 2, 5, 0,
       {"MAIL From:<anna@example.org>", "RCPT To:<bob@example.org>", "RCPT To:<carol@example.org>", "DATA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = StartRecorder({.refusals = {c.refusal}});
    ASSERT_NE(server, nullptr);
    TSMTP client;
    ASSERT_EQ(client.Connect("127.0.0.1", server->port()), 1);
    client.From("anna@example.org");
    EXPECT_EQ(client.OpenResource("bob@example.org", TProtocol::kModeWrite) +
                  client.OpenResource("carol@example.org", TProtocol::kModeWrite),
              c.opened);
    EXPECT_EQ(client.Write("Body\n", 5), c.written);
    EXPECT_EQ(client.Close(), c.closed);

    // The next message on the same connection goes through as usual.
    client.From("dave@example.org");
    ASSERT_EQ(client.OpenResource("erin@example.org", TProtocol::kModeWrite), 1);
    ASSERT_TRUE(WritePieces(client, {"Next\r\n"}));
    EXPECT_EQ(client.Close(), 1);
    client.Disconnect();

    Lines expected = {"HELO 127.0.0.1"};
    expected.insert(expected.end(), c.commands.begin(), c.commands.end());
    expected.insert(expected.end(), {"MAIL From:<dave@example.org>", "RCPT To:<erin@example.org>", "DATA", "QUIT"});
    EXPECT_EQ(server->Commands(), expected);
    const Messages messages = server->Messages();
    ASSERT_EQ(messages.size(), c.closed ? 2u : 1u);
    if (c.closed) {
      EXPECT_EQ(messages[0].to, Lines{"carol@example.org"});
      EXPECT_EQ(messages[0].data, "Body\r\n");
    }
    EXPECT_EQ(messages.back().from, "dave@example.org");
    EXPECT_EQ(messages.back().data, "Next\r\n");
  }
}

TEST_F(SmtpRecorderSession, ARefusedGreetingWordFailsTheConnect) {
  EXPECT_FALSE(Open({.refusals = {{"HELO", "501 5.5.4 who are you"}}}));
  EXPECT_NE(server, nullptr);
}

TEST_F(SmtpRecorderSession, TextsThatWouldBreakTheDialogueAreNeverSent) {
  ASSERT_TRUE(Open());

  // Line breaks in envelope addresses: the command is refused, not sent.
  client.From("anna@example.org\r\nRCPT To:<victim@example.org>");
  EXPECT_EQ(client.OpenResource("bob@example.org", TProtocol::kModeWrite), 0);
  EXPECT_EQ(client.Abort(), 1);
  client.From("anna@example.org");
  EXPECT_EQ(client.OpenResource("bob@example.org\nRSET", TProtocol::kModeWrite), 0);

  // A bracket in an address cannot close it early: what follows never
  // reads as a parameter of the command.
  EXPECT_EQ(client.Abort(), 1);
  client.From("anna@example.org> NOTIFY=NEVER");
  client.OpenResource("bob@example.org> NOTIFY=SUCCESS,FAILURE", TProtocol::kModeWrite);
  client.Abort();
  client.From("anna@example.org");

  // Line breaks in header texts become blanks: they neither add header
  // lines nor end the data.
  client.Subject("Hello\r\n.\r\nMAIL From:<x@example.org>\r\nBcc: all");
  client.BBS("Name\nX-Injected: yes");
  ASSERT_EQ(client.OpenResource("carol@example.org", TProtocol::kModeWrite), 1);
  ASSERT_TRUE(WritePieces(client, {"Body\r\n"}));
  EXPECT_EQ(client.Close(), 1);
  client.Disconnect();

  const Messages messages = server->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].to, Lines{"carol@example.org"}) << "the refused recipient never reached the envelope";
  EXPECT_EQ(messages[0].data,
            "Subject: Hello  .  MAIL From:<x@example.org>  Bcc: all\r\nBBS: Name X-Injected: yes\r\n\r\nBody\r\n");
  for (const std::string& command : server->Commands()) {
    EXPECT_EQ(command.find("victim"), std::string::npos) << command;
    if (command.rfind("MAIL", 0) == 0 || command.rfind("RCPT", 0) == 0) {
      EXPECT_EQ(command.find('>'), command.size() - 1) << command;
      EXPECT_EQ(command.find(' ', command.find('<')), std::string::npos) << command;
    }
  }
}

TEST_F(SmtpRecorderSession, AbortBeforeTheDataResetsAndAfterItSendsNothing) {
  ASSERT_TRUE(Open());
  client.From("anna@example.org");
  client.Subject("Dropped");
  ASSERT_EQ(client.OpenResource("bob@example.org", TProtocol::kModeWrite), 1);
  EXPECT_EQ(client.Abort(), 1);

  // After the reset the envelope starts again, and the subject is gone.
  ASSERT_EQ(client.OpenResource("carol@example.org", TProtocol::kModeWrite), 1);
  ASSERT_TRUE(WritePieces(client, {"Kept\r\n"}));
  EXPECT_EQ(client.Abort(), 0) << "the data phase has begun";
  EXPECT_EQ(client.Close(), 1);
  client.Disconnect();

  const Messages messages = server->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].to, Lines{"carol@example.org"});
  EXPECT_EQ(messages[0].data, "Kept\r\n");
  EXPECT_EQ(server->Commands(),
            (Lines{"HELO 127.0.0.1", "MAIL From:<anna@example.org>", "RCPT To:<bob@example.org>", "RSET",
                   "MAIL From:<anna@example.org>", "RCPT To:<carol@example.org>", "DATA", "QUIT"}));
}

}  // namespace
