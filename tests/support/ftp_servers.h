// Real FTP servers on 127.0.0.1 for tests and benchmarks: pyftpdlib with a
// scriptable handler, or vsftpd with a configuration of its own, each in a
// temporary folder of its own (tests/support/ftp_servers.py starts them).
//
//   auto server = qvtest::FtpServer::Start(qvtest::FtpServer::kPyftpdlib, {}, &error);
//   ASSERT_NE(server, nullptr) << error;
//   client.Connect("127.0.0.1", &security(server->user(), server->password()), server->port());
//   ... files appear under server->WritableLocal() ...
//
// Start waits (at most 30 seconds: a loaded machine starts Python slowly)
// until the server accepts connections.
// The destructor stops the server by its process id (SIGTERM, then SIGKILL
// after two seconds) and removes the folder. No test framework is used here,
// so benchmarks use the fixture too. Port 0 picks a free high port; a fixed
// port (21, the client's default) belongs inside a network namespace of the
// test's own (tests/support/in-netns.sh).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvtest {

struct FtpServerOptions {
  // The pyftpdlib account, home the server's root. An empty user allows
  // only anonymous log-on. vsftpd always takes anonymous log-on and ignores
  // both.
  std::string user = "webmaster";
  std::string password = "Pw-7q!secret";
  // 0: a free port the system picks.
  uint16_t port = 0;

  // pyftpdlib only:
  struct Refusal {
    std::string command;  // "STOR", "PASV", ...
    int code;             // the reply in place of the command's own
    int times = -1;       // the first so many times; -1 always
  };
  std::vector<Refusal> refusals;
  struct AfterData {
    std::string command;  // "STOR" or "RETR"
    int code;             // the final reply after the data, instead of 226
  };
  std::vector<AfterData> after_data;
  // Every reply in multi-line form: "code-text", an inner line without a
  // code, "code-...", a padded number line, then "code text".
  bool multiline = false;
  // The address PASV replies name instead of the server's own.
  std::string pasv_address;
};

class FtpServer {
 public:
  enum Kind { kPyftpdlib, kVsftpd };

  // Null when the server did not come up; *error then says why (with the
  // server's own output).
  static std::unique_ptr<FtpServer> Start(Kind kind, const FtpServerOptions& options, std::string* error);
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  Kind kind() const { return kind_; }
  uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }
  // What the client logs on with: null texts for vsftpd's anonymous
  // log-on, and for a pyftpdlib server without a user.
  const char* user() const { return user_.empty() ? nullptr : user_.c_str(); }
  const char* password() const { return user_.empty() ? nullptr : password_.c_str(); }

  // The local folder that is the log-on's "/".
  const std::string& Root() const { return root_; }
  // Where the log-on may write, remotely and locally: "/" and Root() for
  // pyftpdlib; "/upload" and Root() + "/upload" for vsftpd.
  const std::string& WritableRemote() const { return writable_remote_; }
  const std::string& WritableLocal() const { return writable_local_; }

  // The commands the server received so far, in order, each as sent
  // ("STOR index.htm"); vsftpd shows a password as "PASS <password>".
  std::vector<std::string> Commands() const;
  // Commands() once it holds at least count commands, or after five
  // seconds: the server logs a command a moment after the client sent it.
  std::vector<std::string> WaitForCommands(std::size_t count) const;
  // True once a command that begins with prefix was received (waits up to
  // five seconds).
  bool WaitForCommand(const std::string& prefix) const;

 private:
  FtpServer() = default;

  Kind kind_ = kPyftpdlib;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  std::string folder_;  // everything of this server: root, work files
  std::string root_;
  std::string writable_remote_;
  std::string writable_local_;
  std::string user_;
  std::string password_;
};

}  // namespace qvtest
