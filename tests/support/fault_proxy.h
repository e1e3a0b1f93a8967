// A TCP proxy on 127.0.0.1 that cuts the connection after the k-th command
// of the client, to show what a client does when the line drops at any
// point of a dialogue (tests/support/fault_proxy.py).
//
//   auto pop3 = qvtest::DovecotPop3::Start({.port = 1110}, &error);
//   auto proxy = qvtest::FaultProxy::Start({.target_port = pop3->port(), .cut_after = 5, .port = 110}, &error);
//   ... the client talks to 127.0.0.1:110 ...
//   proxy->Commands();  // what it sent, in order
//
// Each line the client sends (up to its line feed) is one command, counted
// over all connections, so a connection that sends nothing (such as the
// fixture's own probe) counts nothing. The proxy forwards the k-th command,
// waits for the first bytes of the server's reply, drops them and closes
// both sides: the server has carried the command out, the client never
// hears of it. Later connections are relayed whole, so a second run through
// the same proxy is a clean one. A refused command is answered by the proxy
// itself and never reaches the server, as if the server did not know it. Connections are served one at a time.
// Started and stopped by process id like the mail servers
// (tests/support/mail_servers.h); a fixed port such as 110 belongs inside a
// network namespace of the test's own (tests/support/in-netns.sh). For SMTP
// every line of the message data counts as a command too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/mail_servers.h"

namespace qvtest {

struct FaultProxyOptions {
  // The server's port on 127.0.0.1.
  uint16_t target_port = 0;
  // The command after which the connection is cut; 0 for none.
  int cut_after = 0;
  // The first bytes of the reply to that command that the client still
  // receives before the cut; 0: none of it.
  int reply_bytes = 0;
  // The proxy's own port; 0: a free port the system picks.
  uint16_t port = 0;
  // Commands (their first word, any case) answered with the reply line
  // instead of being forwarded: {"UIDL", "-ERR Unknown command: UIDL"}.
  struct Refusal {
    std::string command;
    std::string reply;
  };
  std::vector<Refusal> refusals;
};

class FaultProxy : public MailServer {
 public:
  static std::unique_ptr<FaultProxy> Start(const FaultProxyOptions& options, std::string* error);

  // The command lines forwarded so far, without their line ends, in order.
  std::vector<std::string> Commands() const;
  // Whether the connection has been cut.
  bool HasCut() const;

 private:
  FaultProxy() = default;
};

// The proxy script's path.
std::string FaultProxyScript();

}  // namespace qvtest
