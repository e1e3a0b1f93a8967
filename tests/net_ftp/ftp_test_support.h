// Shared by the FTP client tests: a real server started for one test, a
// client logged on to it, the history lines the client reported, and whole
// transfers through the client's own operations.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/net/ftp.h"
#include "engine/net/security_info.h"
#include "tests/net_protocol/history_capture.h"
#include "tests/support/ftp_servers.h"

namespace qvtest {

inline std::unique_ptr<FtpServer> StartServer(FtpServer::Kind kind, const FtpServerOptions& options = {}) {
  std::string error;
  auto server = FtpServer::Start(kind, options, &error);
  EXPECT_NE(server, nullptr) << error;
  return server;
}

// Connects and logs on with the server's account; passive mode as asked.
inline bool LogOn(TFTP& client, const FtpServer& server, bool passive) {
  const TSecurityInfo security(server.user(), server.password());
  if (!client.Connect("127.0.0.1", &security, server.port())) return false;
  if (passive) *client.Status() |= TProtocol::kStatusPassive;
  return true;
}

// Stores bytes as path in blocks of block bytes; the result of Close, or 0
// when the open or a write failed.
inline int32_t Upload(TFTP& client, const std::string& path, const std::string& bytes, std::size_t block = 4096) {
  if (!client.OpenResource(path.c_str(), TProtocol::kModeWrite)) return 0;
  for (std::size_t done = 0; done < bytes.size(); done += block) {
    const int32_t count = static_cast<int32_t>(std::min(block, bytes.size() - done));
    if (client.Write(bytes.data() + done, count) != count) {
      client.Close();
      return 0;
    }
  }
  return client.Close();
}

// Retrieves path; *bytes gets what came. The result of Close, or 0 when the
// open failed.
inline int32_t Download(TFTP& client, const std::string& path, std::string* bytes) {
  bytes->clear();
  if (!client.OpenResource(path.c_str(), TProtocol::kModeRead)) return 0;
  char block[8192];
  int32_t count;
  while ((count = client.Read(block, sizeof block)) > 0) bytes->append(block, static_cast<std::size_t>(count));
  return client.Close();
}

// Bytes of every value, CR LF and lone LF among them: what a text-mode
// transfer would change.
inline std::string BinaryBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
  bytes += "\r\n\n\r\0end";
  return bytes;
}

// The commands the server received that begin with prefix.
inline std::vector<std::string> CommandsStartingWith(const FtpServer& server, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& command : server.Commands()) {
    if (command.rfind(prefix, 0) == 0) found.push_back(command);
  }
  return found;
}

}  // namespace qvtest
