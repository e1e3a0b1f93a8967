// Stopping a transfer from another thread, and the client's default port.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/net_ftp/ftp_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using qvtest::FtpServer;

TEST(FtpInterrupt, AStopDuringADownloadEndsItSendsAborAndHoldsUntilTheNextConnect) {
  auto server = qvtest::StartServer(FtpServer::kPyftpdlib);
  ASSERT_NE(server, nullptr);
  qvtest::WriteFile(server->Root() + "/big.bin", std::string(32 << 20, 'b'));
  TFTP client;
  ASSERT_TRUE(qvtest::LogOn(client, *server, true));
  ASSERT_EQ(client.OpenResource("/big.bin", TProtocol::kModeRead), 1);
  char block[4096];
  ASSERT_GT(client.Read(block, sizeof block), 0);
  std::thread([&client] { client.Interrupt(); }).join();
  const auto start = std::chrono::steady_clock::now();
  int32_t count;
  while ((count = client.Read(block, sizeof block)) > 0) {
  }
  EXPECT_EQ(client.Close(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(server->WaitForCommand("ABOR"));

  // A new connection starts unstopped.
  ASSERT_TRUE(qvtest::LogOn(client, *server, true));
  EXPECT_EQ(qvtest::Upload(client, "/after.htm", "after the stop"), 1);
  client.Disconnect();
}

// Run inside a network namespace of its own (see CMakeLists.txt), where
// port 21 is free for the test server.
TEST(FtpDefaultPort, DISABLED_ConnectsOnPort21WhenAskedForTheDefault) {
  qvtest::FtpServerOptions options;
  options.port = 21;
  auto server = qvtest::StartServer(FtpServer::kPyftpdlib, options);
  ASSERT_NE(server, nullptr);
  TFTP client;
  const TSecurityInfo security(server->user(), server->password());
  ASSERT_EQ(client.Connect("127.0.0.1", &security, TProtocol::kDefaultPort), 1);
  EXPECT_EQ(qvtest::Upload(client, "/default.htm", "port 21"), 1);
  client.Disconnect();
  EXPECT_EQ(qvtest::ReadFile(server->Root() + "/default.htm"), "port 21");
}

}  // namespace
