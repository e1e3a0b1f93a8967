// RETR of a 10 MB message from Dovecot, by TPOP3 and by Python's poplib in
// the same run, each timed from the RETR command to the message's end; prints
// the best of several rounds of each and their ratio.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/net/pop3.h"
#include "tests/support/mail_servers.h"

namespace {

constexpr int kRounds = 5;

// Seconds TPOP3 took for RETR 1 and the whole body; negative on failure.
double OurRetr(const qvtest::DovecotPop3& server, std::size_t* bytes) {
  TPOP3 client;
  const TSecurityInfo security(server.user(), server.password());
  if (!client.Connect("127.0.0.1", &security, server.port())) return -1;
  char buffer[4096];
  *bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  if (!client.OpenResource("1", TProtocol::kModeRead)) return -1;
  for (int32_t count; (count = client.Read(buffer, sizeof buffer)) > 0;) *bytes += static_cast<std::size_t>(count);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  client.Disconnect();
  return seconds;
}

// Seconds poplib took for retr(1); negative on failure.
double PythonRetr(const qvtest::DovecotPop3& server) {
  const std::string script =
      "import poplib, sys, time\n"
      "p = poplib.POP3('127.0.0.1', int(sys.argv[1]))\n"
      "p.user(sys.argv[2]); p.pass_(sys.argv[3])\n"
      "start = time.perf_counter()\n"
      "reply, lines, octets = p.retr(1)\n"
      "seconds = time.perf_counter() - start\n"
      "p.quit()\n"
      "print(seconds)\n";
  const std::string command = "/usr/bin/python3 -c \"" + script + "\" " + std::to_string(server.port()) + " '" +
                              server.user() + "' '" + server.password() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  double seconds = -1;
  if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
  pclose(pipe);
  return seconds;
}

}  // namespace

int main() {
  std::string error;
  auto server = qvtest::DovecotPop3::Start({}, &error);
  if (server == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::string message = qvtest::PythonMessage("big");
  if (message.empty() || server->Deliver(message).empty()) {
    std::fprintf(stderr, "cannot deliver the 10 MB message\n");
    return 1;
  }
  double ours = 1e9, python = 1e9;
  std::size_t bytes = 0;
  for (int round = 1; round <= kRounds; ++round) {
    const double our_round = OurRetr(*server, &bytes);
    const double python_round = PythonRetr(*server);
    if (our_round < 0 || python_round < 0) {
      std::fprintf(stderr, "round %d failed\n", round);
      return 1;
    }
    std::printf("round %d: TPOP3 %.3f s (%zu body bytes), poplib %.3f s\n", round, our_round, bytes, python_round);
    if (our_round < ours) ours = our_round;
    if (python_round < python) python = python_round;
  }
  std::printf("RETR of %zu bytes from Dovecot, best of %d: TPOP3 %.3f s, Python poplib %.3f s; poplib / TPOP3 = %.2f\n",
              message.size(), kRounds, ours, python, python / ours);
  return 0;
}
