// Uploads a 100 MB file to one pyftpdlib server, by TFTP (passive, binary,
// 64 KB blocks read from the local file as the delivery task reads them)
// and by "curl -T", each three times in turns, and prints the best rate of
// each and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/net/ftp.h"
#include "engine/net/security_info.h"
#include "tests/support/ftp_servers.h"

namespace {

// 104,857,600 bytes, which is 1,600 full blocks of kBlock.
constexpr std::size_t kFileBytes = 100u << 20;
constexpr std::size_t kBlock = 64u << 10;
constexpr int kRounds = 3;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Our upload of the local file as remote; seconds, or -1 on failure.
double UploadWithClient(const qvtest::FtpServer& server, const std::string& local, const char* remote) {
  // The clock starts before the connection, so login and transfer setup count here as they do for
  // curl.
  const auto start = std::chrono::steady_clock::now();
  TFTP client;
  const TSecurityInfo security(server.user(), server.password());
  if (!client.Connect("127.0.0.1", &security, server.port()) || !client.SetType("I")) return -1;
  *client.Status() |= TProtocol::kStatusPassive;
  if (!client.OpenResource(remote, TProtocol::kModeWrite)) return -1;
  std::ifstream in(local, std::ios::binary);
  std::string block(kBlock, '\0');
  // A short last block makes read() fail but leaves gcount() above zero, so it is still sent. When
  // the file ends on a block boundary, the extra read gets nothing and ends the loop.
  while (in.read(block.data(), static_cast<std::streamsize>(kBlock)) || in.gcount() > 0) {
    const auto count = static_cast<int32_t>(in.gcount());
    if (client.Write(block.data(), count) != count) return -1;
  }
  // The upload counts only if Close returns 1, and the time returned also covers the disconnect.
  const bool closed = client.Close() == 1;
  client.Disconnect();
  return closed ? Seconds(start) : -1;
}

// The time includes starting the shell and curl. The remote name must begin with a slash, since it
// directly follows the port in the URL, and the single quotes mean no part may contain one.
double UploadWithCurl(const qvtest::FtpServer& server, const std::string& local, const char* remote) {
  const std::string command = "curl -s -S -T '" + local + "' 'ftp://" + server.user() + ":" + server.password() +
                              "@127.0.0.1:" + std::to_string(server.port()) + remote + "'";
  const auto start = std::chrono::steady_clock::now();
  return std::system(command.c_str()) == 0 ? Seconds(start) : -1;
}

}  // namespace

int main() {
  std::string error;
  auto server = qvtest::FtpServer::Start(qvtest::FtpServer::kPyftpdlib, {}, &error);
  if (!server) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Beside the server's root rather than inside it, so the source does not mix with the uploaded
  // files.
  const std::string local = server->Root() + "/../source.bin";
  {
    // The inner scope closes the stream, so the whole file is flushed before the first upload
    // reads it.
    std::ofstream out(local, std::ios::binary);
    std::string chunk(1 << 20, '\0');
    // The division shifts the byte pattern by one every 4,099 bytes, so it does not simply repeat
    // every 256. The same 1 MiB chunk is then written 100 times.
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 131 + i / 4099);
    for (std::size_t done = 0; done < kFileBytes; done += chunk.size()) out.write(chunk.data(), chunk.size());
  }
  double ours = 1e9, curl = 1e9;
  for (int round = 1; round <= kRounds; ++round) {
    // The two take turns within a round, so a slow spell on the machine is less likely to hit only
    // one of them.
    const double a = UploadWithClient(*server, local, "/ours.bin");
    const double b = UploadWithCurl(*server, local, "/curl.bin");
    // Success reported by the client is not enough: both files must also have their full size on
    // the server's disk, or the run stops.
    if (a < 0 || b < 0 || std::filesystem::file_size(server->Root() + "/ours.bin") != kFileBytes ||
        std::filesystem::file_size(server->Root() + "/curl.bin") != kFileBytes) {
      std::fprintf(stderr, "an upload failed\n");
      return 1;
    }
    std::printf("round %d: TFTP %.3f s, curl -T %.3f s\n", round, a, b);
    ours = std::min(ours, a);
    curl = std::min(curl, b);
  }
  // Decimal megabytes, so the file counts as about 104.9 MB in the rates. The final ratio divides
  // curl's time by ours; above 1 means TFTP was faster.
  const double mb = static_cast<double>(kFileBytes) / 1e6;
  std::printf("100 MB upload to pyftpdlib, best of %d: TFTP %.1f MB/s, curl -T %.1f MB/s, TFTP over curl %.2f\n", kRounds,
              mb / ours, mb / curl, curl / ours);
  return 0;
}
