// The community of the end-to-end test for a person to look at: starts the
// servers on the clients' default ports (run it in a network namespace of
// its own: scripts/demo.sh), lays out the program folder, puts the
// visitors' mail into the mailbox, lets the real program run the agent once
// and prints where everything is; on Enter stops the servers by their
// process ids and removes the folders.
#include <cstdio>
#include <string>

#include "tests/e2e/community.h"

int main() {
  std::string error;
  e2e::CommunityServers servers;
  if (!servers.Start(110, 25, 21, &error)) {
    std::fprintf(stderr, "The servers did not start: %s\n", error.c_str());
    return 1;
  }
  e2e::Community community(servers);
  const int mails = community.DeliverVisitorMail(e2e::kAllVisitorMail);
  std::printf("%d visitors' mails are in the mailbox; the program runs the agent once (the\n"
              "status window starts the run after the system has been up for 5 minutes)...\n",
              mails);
  std::fflush(stdout);
  const e2e::ProgramRun run = e2e::RunProgramOnce(community, servers, 0);
  if (!run.ran) {
    std::fprintf(stderr, "No agent run ended. The program said:\n%s\n", run.output.c_str());
    return 1;
  }
  std::printf("\nThe agent run ended.\n"
              "  program folder (settings, state, error log):  %s\n"
              "  the site as generated:                        %s\n"
              "  the site on the FTP server:                   %s\n"
              "  the SMTP server's folder (the mail it took): %s\n"
              "  the POP3 server's folder (mailbox emptied):   %s\n"
              "%zu mail transactions went to the subscribers. Press Enter to stop the servers and remove the folders.\n",
              community.ProgramFolder().c_str(), community.SiteFolder().c_str(), community.ServerSite().c_str(),
              servers.smtp->Folder().c_str(), servers.pop3->Folder().c_str(), servers.smtp->Messages().size());
  std::getchar();
  return 0;
}
