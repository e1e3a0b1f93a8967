// Real mail servers on 127.0.0.1 for tests and benchmarks, each in a
// temporary folder of its own (tests/support/mail_servers.py launches them):
// Dovecot for POP3, an aiosmtpd server that records what it receives and
// refuses chosen commands, and postfix's smtp-sink. Also messages made with
// Python's email package.
//
//   std::string error;
//   auto pop3 = qvtest::DovecotPop3::Start({.last = true}, &error);
//   ASSERT_NE(pop3, nullptr) << error;
//   pop3->Deliver(qvtest::PythonMessage("plain"));
//   TSecurityInfo security(pop3->user(), pop3->password());
//   client.Connect("127.0.0.1", &security, pop3->port());
//
// Start waits (at most ten seconds) until the server listens, and tries
// again on another port when a free port it picked was taken meanwhile. The
// destructor stops the server by its process id (SIGTERM, then SIGKILL after
// five seconds) and removes the folder. No test framework is used here, so
// benchmarks use the fixtures too. Port 0 picks a free high port; a fixed
// port (110 or 25, the clients' defaults) belongs inside a network namespace
// of the test's own (tests/support/in-netns.sh).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvtest {

// A started server process and its folder; the base of the fixtures below.
class MailServer {
 public:
  virtual ~MailServer();
  MailServer(const MailServer&) = delete;
  MailServer& operator=(const MailServer&) = delete;

  uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }
  // The folder that holds everything of this server.
  const std::string& Folder() const { return folder_; }
  // What the server wrote to its standard output and error so far.
  std::string Output() const;

 protected:
  MailServer() = default;
  // Makes the folder, then runs mail_servers.py with the kind and the
  // arguments (after "FOLDER --port N") until the server listens. false,
  // with *error saying why, when it did not come up.
  bool Launch(const std::string& kind, const std::vector<std::string>& arguments, uint16_t port,
              std::string* error);
  // The same with another launcher script, which takes "[KIND] FOLDER --port
  // N" and the arguments (no kind when it is empty).
  bool Launch(const std::string& script, const std::string& kind, const std::vector<std::string>& arguments,
              uint16_t port, std::string* error);

 private:
  void Stop();

  pid_t pid_ = -1;
  uint16_t port_ = 0;
  std::string folder_;
};

struct DovecotOptions {
  std::string user = "community";
  std::string password = "Pop-3#secret";
  // Whether the server answers LAST (Dovecot's pop3_enable_last).
  bool last = false;
  // 0: a free port the system picks.
  uint16_t port = 0;
};

// Dovecot serving one passwd-file user and its Maildir over POP3, without
// TLS, plain-text log-on allowed, no delay after a failed log-on.
class DovecotPop3 : public MailServer {
 public:
  static std::unique_ptr<DovecotPop3> Start(const DovecotOptions& options, std::string* error);

  const char* user() const { return options_.user.c_str(); }
  const char* password() const { return options_.password.c_str(); }
  // Puts a message into the mailbox (as a new Maildir message, CR LF or LF
  // line ends as given); messages are numbered in the order they were
  // delivered. Returns the message's file name.
  std::string Deliver(const std::string& bytes);
  // The messages left in the mailbox, in delivery order, each as its file
  // holds it.
  std::vector<std::string> Mailbox() const;
  // Dovecot's own log.
  std::string Log() const;

 private:
  explicit DovecotPop3(const DovecotOptions& options) : options_(options) {}
  std::string MailFolder() const;

  DovecotOptions options_;
  unsigned delivered_ = 0;
};

struct SmtpRecorderOptions {
  // A command the server answers with `reply` instead of carrying it out:
  // "HELO", "MAIL", "RCPT", "DATA", "RSET", ... or "." for the end of the
  // data (the message is then refused and not recorded). With
  // `argument_holds` only when the command's argument holds that text; only
  // the first `times` times, or always (-1).
  struct Refusal {
    std::string command;
    std::string reply;
    std::string argument_holds;
    int times = -1;
  };
  std::vector<Refusal> refusals;
  // Commands on which the server closes the connection without a reply.
  std::vector<std::string> hangups;
  uint16_t port = 0;
};

// aiosmtpd recording every command and every accepted message.
class SmtpRecorder : public MailServer {
 public:
  static std::unique_ptr<SmtpRecorder> Start(const SmtpRecorderOptions& options, std::string* error);

  struct Message {
    std::string from;             // the envelope's sender, without brackets
    std::vector<std::string> to;  // its recipients
    std::string data;             // as received, dot-stuffing removed
  };
  // The command lines received so far, in order, as "COMMAND argument"
  // with the command in capitals ("MAIL From:<a@example.org>").
  std::vector<std::string> Commands() const;
  // The messages accepted so far, in order.
  std::vector<Message> Messages() const;

 private:
  SmtpRecorder() = default;
};

// postfix's smtp-sink with the given options ("-f", "rcpt", "-q", "." ...),
// which accepts and drops mail, refusing or hanging up where told.
class SmtpSink : public MailServer {
 public:
  static std::unique_ptr<SmtpSink> Start(const std::vector<std::string>& options, std::string* error,
                                         uint16_t port = 0);

  // The transactions smtp-sink dumped, each with its own header lines first.
  std::vector<std::string> Dumps() const;

 private:
  SmtpSink() = default;
};

// A message made with Python's email package, CR LF line ends: "plain",
// "dotted" (lines that begin with dots), "headers-only" (no empty line, no
// body), "nested-multipart" or "big" (a 10 MB body). Empty when it could not
// be made.
std::string PythonMessage(const std::string& name);

// The launcher script's path.
std::string MailServersScript();

}  // namespace qvtest
