// The mail retrieval task when things go wrong: the line cut after any
// command of a session, a forum held open by another program, a stop while
// a survey form is read or cut off; and the system's own list mail, deleted unread.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine_mail_task/mail_task_support.h"
#include "tests/support/fault_proxy.h"

extern char** environ;

namespace {

using qvtest::FaultProxy;
using qvtest::MailTaskTest;
using Texts = std::vector<std::string>;

class MailTaskFaults : public MailTaskTest {
 protected:
  // Dovecot on a free port behind a proxy on port 110.
  void StartBehindProxy(int cut_after = 0, const std::vector<qvtest::FaultProxyOptions::Refusal>& refusals = {}) {
    if (pop3_ == nullptr) StartDovecot(0);
    proxy_.reset();  // its port is taken until it is stopped
    std::string error;
    proxy_ = FaultProxy::Start(
        {.target_port = pop3_->port(), .cut_after = cut_after, .port = 110, .refusals = refusals}, &error);
    ASSERT_NE(proxy_, nullptr) << error;
  }
  // Whether state.ini holds ledger entries.
  bool HasLedgerEntries() const {
    return qvtest::ReadFile(folder_->StateFile()).find("POP3 Stored UIDL") != std::string::npos;
  }
  Texts CommandsStartingWith(const std::string& prefix) const {
    Texts found;
    for (const std::string& command : proxy_->Commands()) {
      if (command.rfind(prefix, 0) == 0) found.push_back(command);
    }
    return found;
  }

  std::unique_ptr<FaultProxy> proxy_;
};

TEST_F(MailTaskFaults, DISABLED_ACutAfterAnyCommandStoresEachMessageExactlyOnce) {
  // A clean session first, to learn its commands.
  StartBehindProxy();
  Deliver({"post:clean-1", "post:clean-2", "post:clean-3"});
  ASSERT_EQ(RunTask(), 1) << history_.Joined();
  ASSERT_EQ(ForumMessages().size(), 3u) << history_.Joined();
  const Texts session = proxy_->Commands();
  ASSERT_EQ(CommandsStartingWith("UIDL").size(), 1u) << "the session uses the ledger";
  ASSERT_EQ(CommandsStartingWith("DELE").size(), 3u);
  ASSERT_EQ(session.back(), "QUIT");

  for (size_t k = 1; k <= session.size(); ++k) {
    SCOPED_TRACE("cut after command " + std::to_string(k) + ", " + session[k - 1]);
    ResetFolders();
    const std::string round = "cut-" + std::to_string(k);
    Deliver({"post:" + round + "-1", "post:" + round + "-2", "post:" + round + "-3"});
    StartBehindProxy(static_cast<int>(k));
    RunTask();
    EXPECT_TRUE(proxy_->HasCut());
    EXPECT_EQ(RunTask(), 1) << "the second run is a clean one\n" << history_.Joined();
    EXPECT_EQ(ForumSubjects(), (Texts{"Hello forum " + round + "-1", "Hello forum " + round + "-2",
                                      "Hello forum " + round + "-3"}));
    EXPECT_EQ(MailboxSubjects(), Texts{}) << "nothing is left on the server";
    EXPECT_FALSE(HasLedgerEntries()) << "the ledger forgets what is gone";
  }
}

TEST_F(MailTaskFaults, DISABLED_AServerWithoutUniqueIdsIsReadWithoutTheLedger) {
  StartBehindProxy(0, {{"UIDL", "-ERR Unknown command: UIDL"}});
  Deliver({"post:1", "post:2"});
  EXPECT_EQ(RunTask(), 1);
  EXPECT_EQ(ForumSubjects(), (Texts{"Hello forum 1", "Hello forum 2"}));
  EXPECT_EQ(MailboxSubjects(), Texts{});
  EXPECT_EQ(CommandsStartingWith("UIDL"), Texts{"UIDL"}) << "asked once, refused by the proxy";
  EXPECT_FALSE(history_.Has("UIDL")) << "a server without the command is no failure\n" << history_.Joined();
}

// Holds a file open with an exclusive lock, as the content files are held,
// from another process (one process, stopped by its id) for as long as the
// object lives.
class HeldByAnotherProcess {
 public:
  explicit HeldByAnotherProcess(const std::string& path) : path_(path) {
    std::vector<std::string> arguments = {
        "/usr/bin/python3", "-c",
        "import fcntl, sys, time\n"
        "held = open(sys.argv[1], 'rb')\n"
        "fcntl.flock(held, fcntl.LOCK_EX)\n"
        "time.sleep(60)\n",
        path};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    // Held once a lock of this process's own is refused.
    for (int wait = 0; pid_ > 0 && wait < 500 && !Held(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~HeldByAnotherProcess() { Release(); }
  void Release() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool Held() const {
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool refused = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (fd >= 0) close(fd);
    return refused;
  }

 private:
  std::string path_;
  pid_t pid_ = -1;
};

TEST_F(MailTaskFaults, DISABLED_MailForAForumHeldOpenStaysOnTheServer) {
  StartDovecot();
  Deliver({"post", "subscribe"});
  HeldByAnotherProcess holder(DataFolder() + qvtest::kForum + ".ztd");
  ASSERT_TRUE(holder.Held());
  EXPECT_EQ(RunTask(), 1);
  EXPECT_EQ(MailboxSubjects(), (Texts{"Hello forum", "Subscribe"}));
  EXPECT_TRUE(history_.Has("Cannot save message to [General talk]")) << history_.Joined();
  EXPECT_NE(folder_->ErrorLog().find("Cannot save message to [General talk]"), std::string::npos);

  holder.Release();
  history_.Clear();
  EXPECT_EQ(RunTask(), 1);
  EXPECT_EQ(ForumSubjects(), Texts{"Hello forum"});
  EXPECT_EQ(MailingList(), (Texts{"una@example.org", "sam@example.org"}));
  EXPECT_EQ(MailboxSubjects(), Texts{});
}

TEST_F(MailTaskFaults, DISABLED_TheSystemsOwnListMailIsDeletedUnread) {
  StartBehindProxy();
  Deliver({"list-copy:1", "list-copy:2"});
  EXPECT_EQ(RunTask(), 1);
  EXPECT_EQ(MailboxSubjects(), Texts{});
  EXPECT_EQ(CommandsStartingWith("RETR"), Texts{}) << "never retrieved";
  EXPECT_EQ(CommandsStartingWith("DELE"), (Texts{"DELE 1", "DELE 2"}));
  EXPECT_EQ(ForumSubjects(), Texts{});
  EXPECT_TRUE(history_.Has("Found no new message")) << "list copies are not counted\n" << history_.Joined();

  // Another community's list mail, and a header that names this one only
  // in part, are ordinary mail.
  history_.Clear();
  Deliver({"other-list-copy"});
  EXPECT_EQ(RunTask(), 1);
  EXPECT_EQ(ForumSubjects(), Texts{"From another community"});
  EXPECT_FALSE(history_.Has("Found no new message"));
}

TEST_F(MailTaskFaults, DISABLED_AFormStoppedWhileItIsReadCountsNothingAndStays) {
  StartDovecot();
  Deliver({"survey"});
  static TMailTask* running = nullptr;
  TMailTask task(folder_->setup(), folder_->state());
  running = &task;
  const auto stop_on_retrieval = +[](const char* status) {
    if (std::string(status).rfind("Retrieving", 0) == 0 && running != nullptr) running->Interrupt();
  };
  _SetVisualFunctions("STATUS", reinterpret_cast<TVisualFunction>(stop_on_retrieval));
  EXPECT_EQ(task.Run(), 0);
  _SetVisualFunctions("STATUS", nullptr);
  running = nullptr;
  EXPECT_EQ(Votes(), (Texts{"Dark blue=0", "Red=0", "total=0"}));
  EXPECT_EQ(MailboxSubjects(), Texts{"Survey form"});
  EXPECT_FALSE(history_.Has("Found no new message")) << "a stopped run gives no closing report";
}

TEST_F(MailTaskFaults, DISABLED_AFormCutOffWhileItIsReadCountsNothingAndStays) {
  StartDovecot(0);
  Deliver({"survey"});
  // USER, PASS, STAT, LAST, UIDL, TOP 1 0, then RETR 1, of whose reply only
  // the first bytes come through.
  qvtest::FaultProxyOptions options;
  options.target_port = pop3_->port();
  options.cut_after = 7;
  options.reply_bytes = 60;
  options.port = 110;
  std::string error;
  proxy_ = FaultProxy::Start(options, &error);
  ASSERT_NE(proxy_, nullptr) << error;
  RunTask();
  ASSERT_TRUE(proxy_->HasCut());
  ASSERT_EQ(proxy_->Commands().back(), "RETR 1");
  EXPECT_EQ(Votes(), (Texts{"Dark blue=0", "Red=0", "total=0"}));
  EXPECT_EQ(RunTask(), 1) << "the second run is a clean one\n" << history_.Joined();
  EXPECT_EQ(Votes(), (Texts{"Dark blue=1", "Red=1", "total=2"})) << "counted once, whole";
  EXPECT_EQ(MailboxSubjects(), Texts{});
}

}  // namespace
