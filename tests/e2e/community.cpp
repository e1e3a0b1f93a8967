/*
 * Stages a small community for tests of the whole program: mail and FTP servers on this machine, a
 * program folder with settings and a survey, visitors' mail, and a watched run of the program. The
 * servers have to be started first, because the Community constructor writes their accounts and
 * passwords into the settings. A test then delivers mail to the POP3 mailbox, calls
 * RunProgramOnce, and compares the expected content with the data folder, the FTP server's copy of
 * the site and the mail the SMTP recorder took. Python scripts make the mail and decode what came
 * out.
 */
#include "tests/e2e/community.h"

#include <brontel/content.h>
#include <brontel/mail.h>
#include <brontel/setup.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/profile.h"
#include "platform/program_folder.h"
#include "tests/app_support/child_process.h"
#include "tests/e2e/argument_watch.h"

namespace e2e {

namespace {

using qvtest::RunCommand;

constexpr char kForum[] = "Message forum";        // the first-run forum
constexpr char kLinkList[] = "Resource list";     // the first-run resource list
constexpr char kQuestion[] = "Favourite colour";  // made by the owner
constexpr const char* kAnswers[] = {"Dark blue", "Red"};
// RunProgramOnce applies this bound twice, to the wait for the run and to the wait for the exit,
// so these two waits can take six minutes together.
constexpr int kRunBoundMs = 180000;
// The address the site's mailto links name; the mail for it lands in the
// POP3 mailbox.
constexpr char kCommunityAddress[] = "community@example.org";

// One argument for /bin/sh, in single quotes.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // A quote inside the text closes the string, adds an escaped quote and opens the string again:
  // it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A newline at the end adds no empty last line: "a\nb\n" gives two lines, and empty text gives
// none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Prefix() { return std::string(kProfile) + "_"; }

// The scheduler starts no run until the system has been up for five
// minutes; on a freshly booted machine this waits for that.
void WaitForAutomaticRuns() {
  for (;;) {
    std::ifstream uptime_file("/proc/uptime");
    double uptime = 0;
    uptime_file >> uptime;
    if (uptime >= 305) return;
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
}

}  // namespace

// The script is named relative to the tests folder and quoted here. The arguments go to the shell
// as they stand, so callers quote each value that may hold spaces or quotes.
std::string RunScript(const std::string& script, const std::string& arguments, int* exit_code) {
  return RunCommand("/usr/bin/python3 " + Quoted(std::string(QV_SOURCE_DIR) + "/tests/" + script) + " " + arguments,
                    exit_code);
}

// Stops at the first server that fails, leaving the later pointers unset by this call. Passwords
// and FixturePids go through all the pointers they name, so they may be called only after this has
// returned true.
bool CommunityServers::Start(uint16_t pop3_port, uint16_t smtp_port, uint16_t ftp_port, std::string* error) {
  // Passwords of this community alone, so that no other test's servers
  // (holding their own in their arguments) are taken for a leak.
  const std::string own = "-" + std::to_string(getpid()) + "-" + std::to_string(std::time(nullptr));
  qvtest::DovecotOptions pop3_options;
  pop3_options.password = "Pop-3#e2e" + own;
  pop3_options.port = pop3_port;
  pop3 = qvtest::DovecotPop3::Start(pop3_options, error);
  if (pop3 == nullptr) return false;
  qvtest::SmtpRecorderOptions smtp_options;
  smtp_options.port = smtp_port;
  smtp = qvtest::SmtpRecorder::Start(smtp_options, error);
  if (smtp == nullptr) return false;
  qvtest::FtpServerOptions ftp_options;
  ftp_options.password = "Ftp!e2e" + own;
  ftp_options.port = ftp_port;
  ftp = qvtest::FtpServer::Start(qvtest::FtpServer::kPyftpdlib, ftp_options, error);
  return ftp != nullptr;
}

std::vector<std::string> CommunityServers::Passwords() const { return {pop3->password(), ftp->password()}; }

std::vector<pid_t> CommunityServers::FixturePids() const { return {pop3->pid(), smtp->pid(), ftp->pid()}; }

Community::Community(const CommunityServers& servers, bool initial_sites) : servers_(servers) {
  // The program's own files as they lie beside it, templates and pictures
  // in the folder the first start moves them out of.
  const std::string installed = RunCommand("dirname " + Quoted(apptest::ProgramPath()));
  // Drops the newline that dirname prints after the folder.
  const std::string from = installed.substr(0, installed.size() - 1);
  RunCommand("cd " + Quoted(from) + " && cp " + (initial_sites ? "'initial sites.inf' " : "") + "*.htf *.htm *.gif " +
             Quoted(ProgramFolder()) +
             " && mkdir " + Quoted(program_.File("HTML Templates")) + " && cp 'HTML Templates/quorvane.css' " +
             Quoted(program_.File("HTML Templates")));

  // The owner's settings, written through the settings store as the
  // control center writes them (passwords scrambled): the servers, the root
  // pages of the site, and runs that need no dial-up connection.
  setenv(platform::kProgramFolderVariable, ProgramFolder().c_str(), 1);
  {
    // The store gets a bare file name, so the program folder variable is set around its use. The
    // inner block destroys the store before the variable is taken away again.
    TSetup setup(profile::SetupFileName(Prefix()).c_str());
    // The remote name of the folder that ServerSite names on the local disk; the two must change
    // together.
    const std::string remote = servers.ftp->WritableRemote() + "www/";
    const std::pair<const char*, const char*> settings[] = {
        {"POP3 Server", "127.0.0.1"},
        {"POP3 Account", servers.pop3->user()},
        {"POP3 Password", servers.pop3->password()},
        {"E-Mail Address", kCommunityAddress},
        {"SMTP Server", "127.0.0.1"},
        {"FTP Server", "127.0.0.1"},
        {"FTP Account", servers.ftp->user()},
        {"FTP Password", servers.ftp->password()},
        {"Remote Directory", remote.c_str()},
        {"Dial Up On Demand", "1"},
        {"Allow attachment - forum", "1"},
        {"HTML File - Forum list", "index.htm"},
        {"HTML File - Resource list", "links.htm"},
        {"HTML File - Question list", "surveys.htm"},
        {"HTML File - Answer list", "results.htm"},
    };
    for (const auto& [key, value] : settings) setup.String(key, value);
  }
  unsetenv(platform::kProgramFolderVariable);

  // The survey question the owner made, in the data folder the first start
  // will name (it makes the forum and the resource list itself).
  RunCommand("mkdir -p " + Quoted(DataFolder()));
  // Made under the same name and in the same folder that Votes opens later. The folder has to
  // exist by now, which the mkdir above sees to.
  TSurveyQuestion* question = _CreateSurveyQuestion(kQuestion, DataFolder().c_str());
  question->String("HTML Filename Prefix", "survey");
  for (const char* answer : kAnswers) {
    TMail* item = _OpenAnswer(0, nullptr);
    // The subject is set before the answer is inserted, and is the name by which Votes looks the
    // answer up.
    item->String("Subject", answer);
    _InsertAnswer(item, question);
    _CloseAnswer(item);
  }
  _CloseSurveyQuestion(question);
}

std::string Community::DataFolder() const {
  return profile::DefaultDataFolder(ProgramFolder() + "/", Prefix()) + "/";
}
std::string Community::SiteFolder() const {
  return profile::DefaultSiteFolder(ProgramFolder() + "/", Prefix()) + "/";
}
std::string Community::ServerSite() const { return servers_.ftp->WritableLocal() + "/www/"; }
std::string Community::SetupFile() const { return program_.File(profile::SetupFileName(Prefix())); }
std::string Community::StateFile() const { return program_.File(profile::StateFileName(Prefix())); }
std::string Community::ErrorLog() const { return qvtest::ReadFile(program_.File("error.log")); }

// The script writes one file for each mail into a temporary folder, and each file goes into the
// mailbox in the order ls lists them. Returns the number delivered, 0 when the script fails.
int Community::DeliverVisitorMail(const char* which) {
  const qvtest::TempDir made;
  int exit_code = 0;
  RunScript("e2e/visitor_mail.py", Quoted(made.path()) + " " + kCommunityAddress + " " + which,
            &exit_code);
  if (exit_code != 0) return 0;
  int delivered = 0;
  for (const std::string& file : Lines(RunCommand("ls " + Quoted(made.path())))) {
    servers_.pop3->Deliver(qvtest::ReadFile(made.File(file)));
    ++delivered;
  }
  return delivered;
}

// The script writes the mail a visitor would send from the link to reply.eml and prints its
// subject. The subject is returned without its newline, ready to be compared with stored subjects.
std::string Community::DeliverReply(const std::string& mailto_link) {
  const qvtest::TempDir made;
  std::string subject = RunScript("e2e/visitor_mail.py", Quoted(made.path()) + " - reply " + Quoted(mailto_link), nullptr);
  servers_.pop3->Deliver(qvtest::ReadFile(made.File("reply.eml")));
  if (!subject.empty() && subject.back() == '\n') subject.pop_back();
  return subject;
}

// The script prints a kind, a tab and a value on each line: "post\tHello" adds Hello to the posts.
// Posts and subscribers collect in printed order, while a later link or vote replaces an earlier
// one. Other kinds are passed over.
ExpectedContent Community::Expected(const char* which) {
  ExpectedContent expected;
  for (const std::string& line : Lines(RunScript("e2e/visitor_mail.py", std::string("- - expected ") + which, nullptr))) {
    const size_t tab = line.find('\t');
    const std::string kind = line.substr(0, tab);
    const std::string value = line.substr(tab + 1);
    if (kind == "post") expected.posts.push_back(value);
    if (kind == "subscriber") expected.subscribers.push_back(value);
    if (kind == "link") expected.link = value;
    if (kind == "vote") expected.vote = value;
  }
  return expected;
}

std::vector<std::string> Community::ForumSubjects() const {
  std::vector<std::string> subjects;
  TForum* forum = _OpenForum(kForum, DataFolder().c_str());
  // A text no subject should equal, so that a forum that fails to open is not taken for an empty
  // one.
  if (forum == nullptr) return {"<the forum does not open>"};
  TMailSearcher* search = _StartMessageSearch(forum);
  // A record with a null subject ends the search, so an empty forum gives an empty list.
  for (TMessageSearchRecord found = _FindFirstMessage(search); found.subject != nullptr;
       found = _FindNextMessage(search)) {
    subjects.emplace_back(found.subject);
  }
  _EndMessageSearch(search);
  _CloseForum(forum);
  return subjects;
}

// Walks the forum's subscribers as ForumSubjects walks its messages, with a null address as the
// end mark.
std::vector<std::string> Community::MailingList() const {
  std::vector<std::string> addresses;
  TForum* forum = _OpenForum(kForum, DataFolder().c_str());
  if (forum == nullptr) return {"<the forum does not open>"};
  TListItemSearcher* search = _StartMailingListSearch(forum);
  for (TMailingListRecord found = _FindFirstMailingList(search); found.address != nullptr;
       found = _FindNextMailingList(search)) {
    addresses.emplace_back(found.address);
  }
  _EndMailingListSearch(search);
  _CloseForum(forum);
  return addresses;
}

std::vector<std::string> Community::LinkNames() const {
  std::vector<std::string> names;
  TLinkList* list = _OpenLinkList(kLinkList, DataFolder().c_str());
  if (list == nullptr) return {"<the list does not open>"};
  TMailSearcher* search = _StartLinkSearch(list);
  for (TItemSearchRecord found = _FindFirstLink(search); found.subject != nullptr; found = _FindNextLink(search)) {
    names.emplace_back(found.subject);
  }
  _EndLinkSearch(search);
  _CloseLinkList(list);
  return names;
}

// Returns -1 when the question does not open or has no such answer, which keeps these cases apart
// from an answer with 0 votes.
int32_t Community::Votes(const std::string& answer) const {
  TSurveyQuestion* question = _OpenSurveyQuestion(kQuestion, DataFolder().c_str());
  if (question == nullptr) return -1;
  TMail* item = _OpenAnswerByName(answer.c_str(), question);
  const int32_t votes = item != nullptr ? item->Number("Vote Count") : -1;
  _CloseAnswer(item);
  _CloseSurveyQuestion(question);
  return votes;
}

std::string Community::ServerReplyLink(const std::string& subject) const {
  std::string link = RunScript("e2e/check_site.py", "reply " + Quoted(ServerSite()) + " " + Quoted(subject), nullptr);
  if (!link.empty() && link.back() == '\n') link.pop_back();
  return link;
}

// Counts pairs of subject and recipient among the messages from the given index on; a test can
// pass the count it saw earlier to leave out older mail. One message to two people gives two
// entries of 1, and the same message sent again makes them 2.
std::map<std::pair<std::string, std::string>, int> Community::Sent(size_t from) const {
  const std::vector<qvtest::SmtpRecorder::Message> messages = servers_.smtp->Messages();
  const qvtest::TempDir folder;
  std::vector<std::vector<std::string>> recipients;
  for (size_t index = from; index < messages.size(); ++index) {
    // Numbering from 1000 keeps the names equally long, so that sorting them as text keeps the
    // order of the messages; plain numbers would put 10.eml before 2.eml. The script's subjects
    // are matched to the recipients by this order alone.
    qvtest::WriteFile(folder.File(std::to_string(recipients.size() + 1000) + ".eml"), messages[index].data);
    recipients.push_back(messages[index].to);
  }
  std::map<std::pair<std::string, std::string>, int> sent;
  if (recipients.empty()) return sent;
  // One subject a line, decoded as a mail reader shows it, in file order.
  const std::vector<std::string> subjects = Lines(RunScript("e2e/check_site.py", "subjects " + Quoted(folder.path()), nullptr));
  for (size_t index = 0; index < recipients.size(); ++index) {
    const std::string subject = index < subjects.size() ? subjects[index] : "<no subject read>";
    for (const std::string& to : recipients[index]) ++sent[{subject, to}];
  }
  return sent;
}

// Empty when both folders hold the same files with the same content. Error output is joined in, so
// a missing folder shows up as a difference too.
std::string Community::SiteDifferences() const {
  return RunCommand("diff -r " + Quoted(SiteFolder()) + " " + Quoted(ServerSite()) + " 2>&1");
}

// Gives path, size and time of change for each file, so two listings taken around a run show which
// files were written again even if their content stayed the same. Sorting makes the listings
// comparable, as find promises no order.
std::string Community::ServerListing() const {
  return RunCommand("cd " + Quoted(ServerSite()) + " && find . -type f -printf '%P %s %T@\\n' | sort");
}

std::string Community::LocalListing() const {
  return RunCommand("find " + Quoted(SiteFolder()) + " " + Quoted(DataFolder()) + " -type f -printf '%p %T@\\n' | sort");
}

std::string Community::StateValue(const std::string& key) const {
  return apptest::IniValueByPython(StateFile(), "Quorvane", key);
}

// Starts the program, waits until its state file shows a new agent run, ends the session and
// collects exit code, error output and exposed arguments. With hours_on above 0 the program sees a
// clock that many hours ahead.
ProgramRun RunProgramOnce(const Community& community, const CommunityServers& servers, int hours_on) {
  ProgramRun run;
  // Read before the program starts: a run counts as done once this value differs from the one
  // noted here.
  const std::string before = community.StateValue("Last Agent Run Time");
  apptest::ChildOptions options;
  options.stderr_path = community.ProgramFolder() + "/stderr.txt";
  WaitForAutomaticRuns();
  if (hours_on > 0) {
    // Options already set are kept and one is added at the end. Without it, AddressSanitizer
    // refuses to start when another library is preloaded ahead of its own.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Through env, which becomes the program: the test's process id is the
    // program's own, for the end of the session.
    options.wrapper = {"env", "LD_PRELOAD=/usr/$LIB/faketime/libfaketimeMT.so.1",
                       "FAKETIME=+" + std::to_string(hours_on) + "h", "NO_FAKE_STAT=1",
                       "FAKETIME_DONT_FAKE_MONOTONIC=1",
                       std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0"};
  }
  // Start and end are given in the program's shifted time, so they can be compared with times it
  // writes: with hours_on at 2, both lie 7200 seconds ahead of the real clock.
  run.started = std::time(nullptr) + hours_on * 3600LL;
  {
    // Declared before the program, so it is already watching when the program starts and is
    // destroyed after it.
    ArgumentWatch watch(servers.Passwords(), servers.FixturePids());
    apptest::ChildProgram program({kProfile}, community.ProgramFolder(), community.RuntimeFolder(), options);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunBoundMs);
    // Leaves early when the program never started or ended by itself; run.ran then tells whether a
    // run was seen. The deadline uses the steady clock, which changes to the system time do not
    // move.
    while (program.Started() && program.Running() && std::chrono::steady_clock::now() < deadline &&
           !run.ran) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      run.ran = community.StateValue("Last Agent Run Time") != before;
    }
    run.ended = std::time(nullptr) + hours_on * 3600LL;
    program.EndSession();
    // The exit code keeps its initial value when the program does not end within the bound.
    if (program.WaitExit(kRunBoundMs)) run.exit_code = program.ExitCode();
    run.argument_scans = watch.Scans();
    for (const std::string& found : watch.Found()) run.exposed.push_back(found);
  }
  run.output = qvtest::ReadFile(options.stderr_path);
  return run;
}

}  // namespace e2e
