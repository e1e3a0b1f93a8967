// The FTP server fixture itself: each server greets on its port, and the
// fixture stops it by its process id and leaves nothing behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "engine/net/socket.h"
#include "tests/support/ftp_servers.h"

namespace {

TEST(FtpServerFixture, EachServerGreetsAndStopsWithItsFixture) {
  for (const auto kind : {qvtest::FtpServer::kPyftpdlib, qvtest::FtpServer::kVsftpd}) {
    SCOPED_TRACE(kind == qvtest::FtpServer::kVsftpd ? "vsftpd" : "pyftpdlib");
    std::string error;
    auto server = qvtest::FtpServer::Start(kind, {}, &error);
    ASSERT_NE(server, nullptr) << error;
    TSocket socket;
    const uint8_t loopback[4] = {127, 0, 0, 1};
    ASSERT_EQ(socket.Connect(loopback, server->port()), 1);
    char line[256];
    ASSERT_GT(socket.ReadLine(line, sizeof line, false), 3);
    EXPECT_EQ(std::string(line, 4), "220 ");
    EXPECT_TRUE(std::filesystem::is_directory(server->WritableLocal()));
    const pid_t pid = server->pid();
    const std::string root = server->Root();
    server.reset();
    EXPECT_NE(kill(pid, 0), 0) << "the server still runs";
    EXPECT_FALSE(std::filesystem::exists(root));
  }
}

}  // namespace
