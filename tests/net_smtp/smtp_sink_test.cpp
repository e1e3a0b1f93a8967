// TSMTP against postfix's smtp-sink: refusals and hang-ups at every step,
// each reported as a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/smtp.h"
#include "tests/support/mail_servers.h"

namespace {

using qvtest::SmtpSink;

std::unique_ptr<SmtpSink> StartSink(const std::vector<std::string>& options) {
  std::string error;
  auto server = SmtpSink::Start(options, &error);
  EXPECT_NE(server, nullptr) << error;
  return server;
}

TEST(SmtpSink, RefusalsAndHangUpsAreFailures) {
  struct Case {
    std::vector<std::string> options;
    int32_t connected, opened, written, closed;
  } cases[] = {
      {{}, 1, 1, 6, 1},                      // all accepted
      {{"-Q", "connect"}, 0, 0, -1, 0},      // greeting 421, then gone
      {{"-q", "helo"}, 0, 0, -1, 0},         // hangs up on the greeting word
      {{"-r", "mail"}, 1, 0, 0, 0},          // sender refused (4xx): so is the recipient
      {{"-f", "rcpt"}, 1, 0, 0, 0},          // recipient refused (5xx)
      {{"-q", "data"}, 1, 1, 0, 0},          // hangs up on "Data"
      {{"-f", "."}, 1, 1, 6, 0},             // refuses the message at its end
      {{"-q", "."}, 1, 1, 6, 0},             // hangs up at the end, with no reply
      {{"-A", "0"}, 1, 1, 6, 0},             // aborts right after 354 and reads no more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "no options" : c.options[0] + " " + c.options[1]);
    auto server = StartSink(c.options);
    ASSERT_NE(server, nullptr);
    TSMTP client;
    EXPECT_EQ(client.Connect("127.0.0.1", server->port()), c.connected);
    if (!c.connected) continue;
    client.From("anna@example.org");
    EXPECT_EQ(client.OpenResource("bob@example.org", TProtocol::kModeWrite), c.opened);
    EXPECT_EQ(client.Write("Hello\n", 6), c.written);
    EXPECT_EQ(client.Close(), c.closed);
  }
}

TEST(SmtpSink, AServerGoneInTheMiddleOfTheDataFailsTheMessage) {
  auto server = StartSink({});
  ASSERT_NE(server, nullptr);
  TSMTP client;
  ASSERT_EQ(client.Connect("127.0.0.1", server->port()), 1);
  client.From("anna@example.org");
  ASSERT_EQ(client.OpenResource("bob@example.org", TProtocol::kModeWrite), 1);
  ASSERT_EQ(client.Write("First part\r\n", 12), 12);
  server.reset();  // stopped by its process id

  const std::string block(64 * 1024, 'x');
  int32_t written = 0;
  for (int i = 0; i < 64 && written >= 0; ++i) {
    written = client.Write(block.data(), static_cast<int32_t>(block.size()));
    if (written <= 0) break;
  }
  EXPECT_LE(written, 0) << "the sends fail once the peer is gone";
  EXPECT_EQ(client.Close(), 0);
}

}  // namespace
