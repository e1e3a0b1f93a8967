// Reads a 10 MB reply line by line from a loopback peer through
// TSocket::ReadLine, as the mail clients read a message, and prints MB/s.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/net/socket.h"
#include "tests/net_socket/scripted_peer.h"

namespace {

constexpr std::size_t kReplyBytes = 10 * 1000 * 1000;
constexpr int kRounds = 5;

// Mail-like lines of 20 to 99 characters, CR LF ended, ".\r\n" at the end.
std::string MakeReply() {
  std::string reply;
  // The last line may overshoot the target by up to 100 bytes and the end mark adds 3, so 128
  // spare bytes avoid a reallocation.
  reply.reserve(kReplyBytes + 128);
  for (unsigned i = 0; reply.size() < kReplyBytes; ++i) {
    // Lengths run 20, 57, 94, 51 and so on; 37 and 80 share no factor, so 80 lines in a row cover
    // every length from 20 to 99 once.
    reply.append(20 + (i * 37) % 80, static_cast<char>('a' + i % 26));
    reply += "\r\n";
  }
  reply += ".\r\n";
  return reply;
}

}  // namespace

int main() {
  const std::string reply = MakeReply();
  double best = 0;
  for (int round = 0; round < kRounds; ++round) {
    qvtest::ScriptedPeer peer({qvtest::ScriptedPeer::Send(reply), qvtest::ScriptedPeer::Hold()});
    TSocket socket;
    const uint8_t loopback[4] = {127, 0, 0, 1};
    if (!socket.Connect(loopback, peer.port())) {
      std::fprintf(stderr, "cannot connect to the loopback peer\n");
      return 1;
    }
    char line[1024];
    std::size_t bytes = 0;
    std::size_t lines = 0;
    // Started after the connection is made, so only the reading is timed.
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      const int count = socket.ReadLine(line, sizeof line, true);
      if (count < 0) {
        std::fprintf(stderr, "the reply ended early after %zu bytes\n", bytes);
        return 1;
      }
      bytes += static_cast<std::size_t>(count);
      ++lines;
      // The count includes CR LF, so the end mark is 3 bytes long. No other line can match, as the
      // shortest has 22.
      if (count == 3 && line[0] == '.') break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = static_cast<double>(bytes) / 1e6 / seconds;
    if (rate > best) best = rate;
    std::printf("round %d: %zu lines, %zu bytes in %.3f s: %.1f MB/s\n", round + 1, lines, bytes, seconds, rate);
  }
  std::printf("TSocket::ReadLine over loopback, best of %d: %.1f MB/s\n", kRounds, best);
  return 0;
}
