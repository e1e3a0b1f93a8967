// The whole system as a site owner runs it: the real program, started with a
// profile over a program folder laid out as installed and settings that
// point at real servers, whose status window starts an agent run by itself
// (the profile never ran), and whose agent thread runs the engine library's
// five tasks. The visitors' mail becomes forum content, mail to the
// subscribers and a site on the FTP server; a reply sent through a page's
// mailto link joins them in a second run, and a third run without new mail
// changes nothing. Hostile mail travels in the same runs.
//
// Later runs start the program under libfaketime, an hour further on each
// time, so that the scheduler finds the last run older than its interval;
// file times stay the real ones (NO_FAKE_STAT), and each run's stored times
// stay ahead of the files the run before wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/community.h"

namespace e2e {
namespace {

using qvtest::RunCommand;

class CommunityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);  // "Last Agent Run Time" is local time
    std::string error;
    ASSERT_TRUE(servers_.Start(110, 25, 21, &error)) << error;
    community_ = std::make_unique<Community>(servers_);
  }

  // One program run whose scheduler ran the agent; no password stood in
  // any process's arguments meanwhile.
  void RunAgent(int hours_on) {
    const ProgramRun run = RunProgramOnce(*community_, servers_, hours_on);
    ASSERT_TRUE(run.ran) << "no agent run ended; the program said: " << run.output;
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_GT(run.argument_scans, 0);
    EXPECT_TRUE(run.exposed.empty()) << "a password in a process's arguments: " << run.exposed.front();
    run_started_ = run.started;
    run_ended_ = run.ended;
  }

  // Each expected post is in the forum once, and every subscriber received
  // it once among the mail sent from index `from` on.
  void ExpectPostsStoredAndSentOnce(const std::vector<std::string>& posts, size_t from) {
    const std::vector<std::string> stored = community_->ForumSubjects();
    const auto sent = community_->Sent(from);
    for (const std::string& post : posts) {
      EXPECT_EQ(std::count(stored.begin(), stored.end(), post), 1) << post;
      for (const std::string& subscriber : expected_.subscribers) {
        const auto found = sent.find({post, subscriber});
        EXPECT_EQ(found == sent.end() ? 0 : found->second, 1) << post << " to " << subscriber;
      }
    }
    for (const auto& [mail, count] : sent) EXPECT_EQ(count, 1) << mail.first << " to " << mail.second;
  }

  // The server's copy equals the site, every page of it parses, every local
  // link resolves, and nothing from mail can run in it.
  void ExpectServerSiteSound() {
    EXPECT_EQ(community_->SiteDifferences(), "");
    const std::string site = community_->ServerSite();
    EXPECT_EQ(RunScript("engine_html_task/site_check.py", "'" + site + "' 2>&1", nullptr), "");
    // The link checker reads as another user.
    RunCommand("chmod -R a+rX \"$(dirname '" + servers_.ftp->Root() + "')\"");
    std::string roots;
    for (const char* root : {"index.htm", "qv_messages.htm", "links.htm", "surveys.htm", "results.htm"}) {
      roots += " 'file://" + site + root + "'";
    }
    int exit_code = -1;
    const std::string links =
        RunCommand("linkchecker --no-status --no-warnings --threads 4" + roots + " 2>/dev/null", &exit_code);
    EXPECT_EQ(exit_code, 0) << links;
    EXPECT_NE(links.find(" 0 errors found"), std::string::npos) << links;

    const std::string parsed = RunScript("e2e/check_site.py", "html5lib '" + site + "' 2>&1", &exit_code);
    EXPECT_EQ(exit_code, 0) << parsed;
    RunScript("e2e/visitor_mail.py", "'" + scratch_.path() + "' - control", nullptr);
    const std::string ran = RunScript(
        "e2e/check_site.py", "chromium '" + site + "' '" + scratch_.File("control.htm") + "' 2>&1", &exit_code);
    EXPECT_EQ(exit_code, 0) << ran;
  }

  // Every time the tasks keep is one of the last run, and no password
  // stands in the state, the error log or the program's own output.
  void ExpectStateOfTheRun() {
    for (const char* key : {"Last Agent Run Time", "Last Mailing List Scan Time", "Last Site Update Time",
                            "Last Local Directory Scan Time", "Last Site Transfer Time"}) {
      const std::string value = community_->StateValue(key);
      const long long seconds = std::atoll(value.c_str());
      EXPECT_GE(seconds, run_started_ - 1) << key << "=" << value;
      EXPECT_LE(seconds, run_ended_ + 1) << key << "=" << value;
    }
    for (const std::string& password : servers_.Passwords()) {
      EXPECT_EQ(qvtest::ReadFile(community_->StateFile()).find(password), std::string::npos);
      EXPECT_EQ(community_->ErrorLog().find(password), std::string::npos);
      EXPECT_EQ(qvtest::ReadFile(community_->ProgramFolder() + "/stderr.txt").find(password), std::string::npos);
    }
  }

  CommunityServers servers_;
  std::unique_ptr<Community> community_;
  const ExpectedContent expected_ = Community::Expected(kAllVisitorMail);
  qvtest::TempDir scratch_;
  long long run_started_ = 0;
  long long run_ended_ = 0;
};

TEST_F(CommunityTest, DISABLED_VisitorsMailBecomesTheSiteAndASecondRunWithoutMailChangesNothing) {
  const int mails = community_->DeliverVisitorMail(kAllVisitorMail);
  ASSERT_GT(mails, 0);

  // The first run: everything the visitors sent.
  RunAgent(0);
  EXPECT_TRUE(servers_.pop3->Mailbox().empty()) << "every mail was taken";
  const std::vector<std::string> subscribers = community_->MailingList();
  for (const std::string& subscriber : expected_.subscribers) {
    EXPECT_EQ(std::count(subscribers.begin(), subscribers.end(), subscriber), 1) << subscriber;
  }
  ExpectPostsStoredAndSentOnce(expected_.posts, 0);
  const std::vector<std::string> links = community_->LinkNames();
  EXPECT_EQ(std::count(links.begin(), links.end(), expected_.link), 1);
  EXPECT_EQ(community_->Votes(expected_.vote), 1);
  ExpectServerSiteSound();
  ExpectStateOfTheRun();

  // A reply through the Reply link of the first post's page on the server.
  const std::string reply_link = community_->ServerReplyLink(expected_.posts[0]);
  ASSERT_EQ(reply_link.rfind("mailto:", 0), 0u) << reply_link;
  const size_t sent_before_reply = servers_.smtp->Messages().size();
  const std::string reply = community_->DeliverReply(reply_link);
  EXPECT_NE(reply.find(expected_.posts[0]), std::string::npos) << reply;
  RunAgent(1);
  ExpectPostsStoredAndSentOnce({reply}, sent_before_reply);
  EXPECT_EQ(community_->Sent(sent_before_reply).size(), expected_.subscribers.size()) << "only the reply went out";
  ExpectServerSiteSound();
  ExpectStateOfTheRun();

  // A run without new mail sends nothing, writes nothing and uploads nothing.
  const size_t sent = servers_.smtp->Messages().size();
  const std::string local = community_->LocalListing();
  const std::string remote = community_->ServerListing();
  const size_t stores = servers_.ftp->Commands().size();
  RunAgent(2);
  EXPECT_EQ(servers_.smtp->Messages().size(), sent);
  EXPECT_EQ(community_->LocalListing(), local);
  EXPECT_EQ(community_->ServerListing(), remote);
  std::vector<std::string> commands = servers_.ftp->Commands();
  commands.erase(commands.begin(), commands.begin() + static_cast<long>(std::min(stores, commands.size())));
  for (const std::string& command : commands) {
    EXPECT_NE(command.rfind("STOR", 0), 0u) << command;
    EXPECT_NE(command.rfind("DELE", 0), 0u) << command;
  }

  // The form's reserved keys did not set the sender the posts went out with.
  for (const qvtest::SmtpRecorder::Message& message : servers_.smtp->Messages()) {
    EXPECT_NE(message.from, "boss@example.org");
  }

  const std::vector<std::string> all_commands = servers_.ftp->Commands();
  const auto uploads = std::count_if(all_commands.begin(), all_commands.end(),
                                     [](const std::string& command) { return command.rfind("STOR ", 0) == 0; });
  int delivered = 0;
  for (const auto& [mail, count] : community_->Sent()) delivered += count;
  std::printf("[ figures ] %d mails and a reply taken, %d posts delivered to subscribers, %s pages on the "
              "server, %ld files uploaded\n",
              mails, delivered,
              RunCommand("find '" + community_->ServerSite() + "' -name '*.htm' | wc -l | tr -d '\\n'").c_str(),
              static_cast<long>(uploads));
}

}  // namespace
}  // namespace e2e
