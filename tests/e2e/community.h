// A site owner's community for the end-to-end tests: the three servers, a
// program folder laid out as the installer leaves it with the owner's
// settings for those servers, the visitors' mail (visitor_mail.py), and
// readers of everything the agent runs leave behind: the content files
// through the engine library's exports, the mail the SMTP server took, the
// FTP server's copy of the site and the state file.
//
// The tasks connect on the clients' default ports, so the servers (or
// proxies in front of them) listen on 110, 25 and 21: the tests run in a
// network namespace of their own (tests/support/in-netns.sh).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ftp_servers.h"
#include "tests/support/mail_servers.h"
#include "tests/support/temp_dir.h"

namespace e2e {

// The profile the community runs as: the program's first argument.
inline constexpr char kProfile[] = "e2e";

// Dovecot (POP3), aiosmtpd (SMTP) and pyftpdlib (FTP) on 127.0.0.1.
struct CommunityServers {
  std::unique_ptr<qvtest::DovecotPop3> pop3;
  std::unique_ptr<qvtest::SmtpRecorder> smtp;
  std::unique_ptr<qvtest::FtpServer> ftp;

  // Starts the three on the given ports (0: free ones); false with *error
  // when one did not come up.
  bool Start(uint16_t pop3_port, uint16_t smtp_port, uint16_t ftp_port, std::string* error);
  // The passwords the program is given, which must never show.
  std::vector<std::string> Passwords() const;
  // The process ids of the servers' own launchers (which hold the passwords
  // in their arguments by design).
  std::vector<pid_t> FixturePids() const;
};

// Which of the visitors' mail (visitor_mail.py): all of it, or only the
// regular visitors' (without the hostile mail).
inline constexpr char kAllVisitorMail[] = "visitors";
inline constexpr char kRegularMail[] = "regulars";

// What the visitors' mail should leave in the content (visitor_mail.py
// "expected").
struct ExpectedContent {
  std::vector<std::string> posts;        // subjects, in delivery order
  std::vector<std::string> subscribers;  // addresses
  std::string link;                      // the link submission's name
  std::string vote;                      // the answer voted for
};

// One site owner's program folder: the installed program files, the
// settings for the servers and the survey question the owner made.
class Community {
 public:
  // Lays the folder out; `servers` must outlive the community. Without
  // `initial_sites` the program's "initial sites.inf" is left out, so the
  // first resource list starts empty (a smaller site).
  explicit Community(const CommunityServers& servers, bool initial_sites = true);

  const std::string& ProgramFolder() const { return program_.path(); }
  // The first-run defaults' folders of the profile, ending in "/".
  std::string DataFolder() const;
  std::string SiteFolder() const;
  // The FTP server's copy of the site.
  std::string ServerSite() const;
  std::string SetupFile() const;
  std::string StateFile() const;
  std::string ErrorLog() const;

  // Puts the visitors' mail (kAllVisitorMail or kRegularMail) into the
  // mailbox, in order; the number put.
  int DeliverVisitorMail(const char* which);
  // Puts a reply made through `mailto_link` (as a page's href holds it)
  // into the mailbox; its subject, as the link gave it.
  std::string DeliverReply(const std::string& mailto_link);
  static ExpectedContent Expected(const char* which);

  // What the content files hold now.
  std::vector<std::string> ForumSubjects() const;
  std::vector<std::string> MailingList() const;
  std::vector<std::string> LinkNames() const;
  // The vote count of an answer of the survey question, -1 when it is not there.
  int32_t Votes(const std::string& answer) const;
  // The reply link the FTP server's copy of the page of a post holds, with
  // its entities decoded; empty when no page shows that post.
  std::string ServerReplyLink(const std::string& subject) const;

  // Every (subject, recipient) the SMTP server accepted from index `from`
  // of its messages on, with how many times.
  std::map<std::pair<std::string, std::string>, int> Sent(size_t from = 0) const;
  // What diff -r says between the site and the server's copy; empty when
  // they are equal.
  std::string SiteDifferences() const;
  // The files of the server's copy, each with its size and modify time.
  std::string ServerListing() const;
  // The files of the site folder and the data folder, each with its modify time.
  std::string LocalListing() const;

  // A state value as configparser reads it, "<missing>" when absent.
  std::string StateValue(const std::string& key) const;
  // The folder the program's single-instance names live in.
  const std::string& RuntimeFolder() const { return runtime_.path(); }

 private:
  const CommunityServers& servers_;
  qvtest::TempDir program_;
  qvtest::TempDir runtime_;
};

// One start of the program for the community's profile, as the desktop
// starts it, `hours_on` hours ahead of the real clock (libfaketime; file
// times stay the real ones), until its status window's scheduler has run
// the agent once.
struct ProgramRun {
  bool ran = false;        // the state's "Last Agent Run Time" changed
  int exit_code = -1;      // after the session ended
  std::string output;      // the program's standard error
  std::vector<std::string> exposed;  // processes seen with a password in their arguments
  int argument_scans = 0;  // how often they were looked at
  long long started = 0;   // the run's bounds, in the program's seconds since 1970
  long long ended = 0;
};
ProgramRun RunProgramOnce(const Community& community, const CommunityServers& servers, int hours_on);

// Runs a Python script of tests/e2e (or another test folder, relative to the
// top) with /usr/bin/python3; its output, and *exit_code.
std::string RunScript(const std::string& script, const std::string& arguments, int* exit_code);

}  // namespace e2e
