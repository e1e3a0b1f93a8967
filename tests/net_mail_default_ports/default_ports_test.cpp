// Connect with the default port reaches a POP3 server on 110 and an SMTP
// server on 25 (run in a network namespace of its own, see CMakeLists.txt).
#include <gtest/gtest.h>

#include "engine/net/pop3.h"
#include "engine/net/smtp.h"
#include "tests/support/mail_servers.h"

namespace {

TEST(MailDefaultPorts, Pop3On110AndSmtpOn25) {
  std::string error;
  auto pop3 = qvtest::DovecotPop3::Start({.port = 110}, &error);
  ASSERT_NE(pop3, nullptr) << error;
  pop3->Deliver(qvtest::PythonMessage("plain"));
  TPOP3 reader;
  const TSecurityInfo security(pop3->user(), pop3->password());
  ASSERT_EQ(reader.Connect("127.0.0.1", &security, TProtocol::kDefaultPort), 1);
  EXPECT_EQ(reader.MessageCount(), 1);
  EXPECT_EQ(reader.Disconnect(), 1);

  auto smtp = qvtest::SmtpRecorder::Start({.port = 25}, &error);
  ASSERT_NE(smtp, nullptr) << error;
  TSMTP sender;
  ASSERT_EQ(sender.Connect("127.0.0.1", TProtocol::kDefaultPort), 1);
  ASSERT_EQ(sender.OpenResource("bob@example.org", TProtocol::kModeWrite), 1);
  ASSERT_EQ(sender.Write("Hi\r\n", 4), 4);
  EXPECT_EQ(sender.Close(), 1);
  sender.Disconnect();
  ASSERT_EQ(smtp->Messages().size(), 1u);
  EXPECT_EQ(smtp->Messages()[0].data, "Hi\r\n");
}

}  // namespace
