// TMIMEEnabledPOP3 against Dovecot: messages of Python's email test corpus
// delivered, retrieved and read part by part; each part decodes as Python
// decodes the message the server sent.
#include <gtest/gtest.h>

#include "engine/net/mime_pop3.h"
#include "tests/net_mime/mime_parts.h"
#include "tests/support/mail_servers.h"

namespace {

TEST(MimeDovecot, RetrievedMessagesReadPartByPart) {
  const char* const names[] = {"msg_02.txt", "msg_13.txt", "msg_12.txt", "msg_16.txt", "msg_23.txt", "msg_46.txt"};
  std::vector<std::string> messages;
  for (const char* wanted : names) {
    for (const auto& [name, bytes] : mimetest::PythonCorpus()) {
      if (name == wanted) messages.push_back(mimetest::WithCrLf(bytes));
    }
  }
  ASSERT_EQ(messages.size(), std::size(names));

  std::string error;
  auto server = qvtest::DovecotPop3::Start({}, &error);
  ASSERT_NE(server, nullptr) << error;
  for (const std::string& message : messages) server->Deliver(message);

  TMIMEEnabledPOP3 client;
  const TSecurityInfo security(server->user(), server->password());
  ASSERT_EQ(client.Connect("127.0.0.1", &security, server->port()), 1);
  for (size_t index = 0; index < messages.size(); ++index) {
    ASSERT_EQ(client.OpenResource(std::to_string(index + 1).c_str(), TProtocol::kModeRead), 1);
    EXPECT_STREQ(client.GetContentType(), "") << "the reader keeps the Content-Type";
    const auto read = mimetest::ReadParts(client, [] { return 100; });
    const auto python = mimetest::PythonParts(messages[index]);
    ASSERT_EQ(read.size(), python.parts.size()) << names[index];
    for (size_t part = 0; part < read.size(); ++part) {
      if (python.parts[part].compared) {
        EXPECT_TRUE(read[part].payload == python.parts[part].payload) << names[index] << " part " << part + 1;
      }
    }
  }
  // Mid-part, the next message: the rest of this one is read and dropped.
  ASSERT_EQ(client.OpenResource("2", TProtocol::kModeRead), 1);
  ASSERT_EQ(client.OpenPart(), 1);
  ASSERT_EQ(client.OpenResource("1", TProtocol::kModeRead), 1);
  EXPECT_NE(client.SubjectHeader(), nullptr);
  EXPECT_EQ(mimetest::ReadParts(client).size(), mimetest::PythonParts(messages[0]).parts.size());
  EXPECT_EQ(client.Disconnect(), 1);
}

}  // namespace
