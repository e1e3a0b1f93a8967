// Faults at every step of the dialogue with each server in turn: a proxy in
// front of one server cuts the connection after its k-th command, for every
// k of a run, and a clean run follows. Afterwards every mail is stored
// exactly once, no subscriber got a post twice, no file on the FTP server
// is left cut short and the server's copy equals the site again. The runs
// are the program's own agent thread over the engine library, in this
// process (a program start for each of some hundred runs would take too
// long); the whole program's runs are community_test.cpp's.
//
// Swept so far: POP3. SMTP and FTP are not yet: the proxy counts each line
// of the message data as a command and then waits for a reply, which no
// server gives to a data line, so such a cut never comes and the run waits
// on the client's own bound (more than a minute).
#include <gtest/gtest.h>

#include <QObject>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <brontel/setup.h>

#include "app/first_run.h"
#include "app/main_task.h"
#include "app/profile.h"
#include "platform/program_folder.h"
#include "tests/app_support/qt_pump.h"
#include "tests/e2e/community.h"
#include "tests/support/fault_proxy.h"

namespace e2e {
namespace {

// The history lines of the runs, as the status window would list them.
class HistoryTarget : public AgentReportTarget {
 public:
  void ShowStatusText(const std::string&) override {}
  void AddHistoryLine(const std::string& text) override { lines.push_back(text); }
  void ShowProgress(int32_t, int32_t) override {}
  std::vector<std::string> lines;
};

// One agent run over the community's profile, as the status window starts
// it: the stores of the profile, the first-run defaults, the agent thread.
void RunAgentInProcess(const Community& community, HistoryTarget* history) {
  setenv(platform::kProgramFolderVariable, community.ProgramFolder().c_str(), 1);
  const std::string prefix = std::string(kProfile) + "_";
  {
    TSetup setup(profile::SetupFileName(prefix).c_str());
    TPersistentState state(profile::StateFileName(prefix).c_str());
    ApplyFirstRunDefaults(setup, prefix);
    QObject window;
    bool ended = false;
    auto run = std::make_unique<TMainTask>(&window, history, &setup, &state);
    run->Begin([&ended] { ended = true; });
    EXPECT_TRUE(apptest::PumpUntil([&ended] { return ended; }));
    run.reset();
    ClearRunningMainTask();
  }
  unsetenv(platform::kProgramFolderVariable);
}

void WaitForTheNextSecond() {
  const std::time_t now = std::time(nullptr);
  while (std::time(nullptr) == now) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

enum ServerKind { kPop3, kSmtp, kFtp };
constexpr const char* kServerNames[] = {"POP3", "SMTP", "FTP"};
constexpr uint16_t kDefaultPorts[] = {110, 25, 21};

// What the sweep over one server found.
struct SweepFigures {
  int commands = 0;  // in a clean run
  int faults = 0;    // runs whose connection was cut
  int losses = 0;    // mails not stored, posts a subscriber did not get, files the server lacks
  int duplicates = 0;  // mails stored twice, posts a subscriber got twice
};

class FaultSweepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::EnsureApplication();
    std::string error;
    ASSERT_TRUE(servers_.Start(0, 0, 0, &error)) << error;
    for (ServerKind kind : {kPop3, kSmtp, kFtp}) ASSERT_TRUE(StartProxy(kind, 0)) << kServerNames[kind];
  }

  uint16_t ServerPort(ServerKind kind) const {
    return kind == kPop3 ? servers_.pop3->port() : kind == kSmtp ? servers_.smtp->port() : servers_.ftp->port();
  }

  // A proxy on the server's default port that cuts after `cut_after`
  // commands (0: never).
  bool StartProxy(ServerKind kind, int cut_after) {
    proxies_[kind].reset();
    std::string error;
    qvtest::FaultProxyOptions options;
    options.target_port = ServerPort(kind);
    options.cut_after = cut_after;
    options.port = kDefaultPorts[kind];
    proxies_[kind] = qvtest::FaultProxy::Start(options, &error);
    EXPECT_NE(proxies_[kind], nullptr) << error;
    return proxies_[kind] != nullptr;
  }

  // A new community with the regular visitors' mail in the mailbox and an
  // empty server copy.
  std::unique_ptr<Community> NewCommunity() {
    qvtest::RunCommand("rm -rf '" + servers_.ftp->WritableLocal() + "/www'");
    // Without the initial sites: a site of fewer pages, so fewer commands.
    auto community = std::make_unique<Community>(servers_, false);
    EXPECT_GT(community->DeliverVisitorMail(kRegularMail), 0);
    return community;
  }

  // After the runs: what is missing or doubled against what the mail should
  // have made.
  void Tally(const Community& community, size_t sent_from, const HistoryTarget& history, SweepFigures* figures,
             const std::string& where) {
    const ExpectedContent expected = Community::Expected(kRegularMail);
    const std::vector<std::string> stored = community.ForumSubjects();
    const auto sent = community.Sent(sent_from);
    for (const std::string& post : expected.posts) {
      const auto count = std::count(stored.begin(), stored.end(), post);
      figures->losses += count == 0;
      figures->duplicates += count > 1;
      EXPECT_EQ(count, 1) << where << ": " << post;
      for (const std::string& subscriber : expected.subscribers) {
        const auto found = sent.find({post, subscriber});
        const int times = found == sent.end() ? 0 : found->second;
        figures->losses += times == 0;
        figures->duplicates += times > 1;
        EXPECT_EQ(times, 1) << where << ": " << post << " to " << subscriber;
      }
    }
    const std::vector<std::string> links = community.LinkNames();
    const int32_t votes = community.Votes(expected.vote);
    figures->losses += std::count(links.begin(), links.end(), expected.link) == 0 ? 1 : 0;
    figures->losses += votes < 1;
    figures->duplicates += votes > 1;
    EXPECT_EQ(votes, 1) << where;
    EXPECT_TRUE(servers_.pop3->Mailbox().empty()) << where << ": every mail was taken";
    const std::string differences = community.SiteDifferences();
    figures->losses += !differences.empty();
    EXPECT_EQ(differences, "") << where;
    for (const std::string& password : servers_.Passwords()) {
      for (const std::string& line : history.lines) EXPECT_EQ(line.find(password), std::string::npos) << line;
      EXPECT_EQ(community.ErrorLog().find(password), std::string::npos) << where;
    }
  }

  // Sweeps every k of a run over one server; its figures.
  SweepFigures Sweep(ServerKind kind) {
    SweepFigures figures;
    {
      const auto community = NewCommunity();
      if (!StartProxy(kind, 0)) return figures;
      HistoryTarget history;
      RunAgentInProcess(*community, &history);
      figures.commands = static_cast<int>(proxies_[kind]->Commands().size());
    }
    std::printf("[ sweep   ] %s: %d commands in a clean run\n", kServerNames[kind], figures.commands);
    std::fflush(stdout);
    for (int k = 1; k <= figures.commands; ++k) {
      const std::string where = std::string(kServerNames[kind]) + " cut after command " + std::to_string(k);
      const auto community = NewCommunity();
      const size_t sent_from = servers_.smtp->Messages().size();
      if (!StartProxy(kind, k)) return figures;
      HistoryTarget history;
      RunAgentInProcess(*community, &history);
      figures.faults += proxies_[kind]->HasCut() ? 1 : 0;
      // The clean rerun (the proxy relays whole from now on), in a later
      // second: the tasks keep their times in whole seconds, and the
      // scheduler never starts two runs within one.
      WaitForTheNextSecond();
      RunAgentInProcess(*community, &history);
      Tally(*community, sent_from, history, &figures, where);
      // Mail left behind would be counted again under the next k.
      if (!servers_.pop3->Mailbox().empty()) break;
    }
    return figures;
  }

  CommunityServers servers_;
  std::unique_ptr<qvtest::FaultProxy> proxies_[3];
};

TEST_F(FaultSweepTest, DISABLED_ACutAfterAnyCommandOfThePop3ServerLosesAndDoublesNothing) {
  SweepFigures total;
  for (ServerKind kind : {kPop3}) {
    const SweepFigures figures = Sweep(kind);
    EXPECT_GT(figures.commands, 0) << kServerNames[kind];
    EXPECT_GT(figures.faults, 0) << kServerNames[kind];
    std::printf("[ figures ] %s: %d commands in a run, %d faults injected, %d losses, %d duplicates\n",
                kServerNames[kind], figures.commands, figures.faults, figures.losses, figures.duplicates);
    total.faults += figures.faults;
    total.losses += figures.losses;
    total.duplicates += figures.duplicates;
  }
  EXPECT_EQ(total.losses, 0);
  EXPECT_EQ(total.duplicates, 0);
  std::printf("[ figures ] %d faults injected, %d losses, %d duplicates\n", total.faults, total.losses,
              total.duplicates);
}

}  // namespace
}  // namespace e2e
