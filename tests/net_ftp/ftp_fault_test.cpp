// Servers that refuse, fail after the data, answer in many lines or name a
// foreign address: each fault is a failure the caller sees and the history
// reports, and nothing the client sends is taken for something else.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/net_ftp/ftp_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using qvtest::FtpServer;
using qvtest::FtpServerOptions;

// Puts the TFTP client in front of a real local server that is told through its options which
// faults to produce. The tests judge the outcome from several sides: the client's return value,
// its last reply code, the captured history, the files under the server's root and the commands
// the server logged. Where history is captured it is declared before the server and client, so it
// outlives both. This helper searches the joined history for a substring, so the text may be any
// part of a line.
bool HasLine(const qvtest::HistoryLines& history, const std::string& text) {
  return history.Joined().find(text) != std::string::npos;
}

TEST(FtpFaults, AFailureReplyAfterTheDataFailsTheTransfer) {
  struct Case {
    const char* command;
    int code;
  } cases[] = {{"STOR", 452}, {"STOR", 552}, {"STOR", 451}, {"RETR", 426}, {"RETR", 451}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.code));
    qvtest::HistoryLines history;
    FtpServerOptions options;
    // The planned code replaces the server's closing reply to this command, so the data itself has
    // already moved when the failure arrives.
    options.after_data = {{c.command, c.code}};
    auto server = qvtest::StartServer(FtpServer::kPyftpdlib, options);
    ASSERT_NE(server, nullptr);
    TFTP client;
    ASSERT_TRUE(qvtest::LogOn(client, *server, true));
    // Only the RETR cases read this file; the STOR cases write a different name.
    qvtest::WriteFile(server->Root() + "/there.htm", "already there");
    std::string got;
    const int32_t result = std::string(c.command) == "STOR" ? qvtest::Upload(client, "/new.htm", "new page")
                                                            : qvtest::Download(client, "/there.htm", &got);
    EXPECT_EQ(result, 0);
    // A 0 alone could also come from a transfer that never opened; the code shows that it was the
    // planned reply that failed it.
    EXPECT_EQ(client.LastReplyCode(), c.code);
    EXPECT_TRUE(HasLine(history, "(FTP:" + std::to_string(c.code) + ")")) << history.Joined();
    // The dialogue is still in step: the next command gets its own reply.
    EXPECT_EQ(client.ChangeDirectory("/"), 1) << history.Joined();
    client.Disconnect();
  }
}

TEST(FtpFaults, AStoreRefusedWith550IsStoredAgainAfterTheDelete) {
  qvtest::HistoryLines history;
  FtpServerOptions options;
  // Refuses STOR with 550 three times, so the fourth attempt is the first one the server really
  // handles.
  options.refusals = {{"STOR", 550, 3}};
  auto server = qvtest::StartServer(FtpServer::kPyftpdlib, options);
  ASSERT_NE(server, nullptr);
  TFTP client;
  ASSERT_TRUE(qvtest::LogOn(client, *server, true));
  EXPECT_EQ(qvtest::Upload(client, "/page.htm", "the page"), 1) << history.Joined();
  EXPECT_EQ(qvtest::ReadFile(server->Root() + "/page.htm"), "the page");
  const auto sent = qvtest::CommandsStartingWith(*server, "STOR");
  EXPECT_EQ(sent.size(), 4u);  // three attempts, then once more after DELE
  // No page.htm exists yet, so the DELE finds nothing to remove, and the client must still go on
  // to the last STOR. The command carries the bare name although the upload was asked for with a
  // leading slash.
  EXPECT_EQ(qvtest::CommandsStartingWith(*server, "DELE page.htm").size(), 1u);
  client.Disconnect();
}

TEST(FtpFaults, ADeleteRefusedWith550CountsAsGoneOnlyWhenTheListingAgrees) {
  qvtest::HistoryLines history;
  FtpServerOptions options;
  // One refusal is planned, and the first delete below uses it up.
  options.refusals = {{"DELE", 550, 1}};
  auto server = qvtest::StartServer(FtpServer::kPyftpdlib, options);
  ASSERT_NE(server, nullptr);
  qvtest::WriteFile(server->Root() + "/kept.htm", "still here");
  TFTP client;
  ASSERT_TRUE(qvtest::LogOn(client, *server, true));
  // Refused while the file is there: a failure.
  EXPECT_EQ(client.DeleteResource("/kept.htm"), 0);
  EXPECT_EQ(client.LastReplyCode(), 550);
  EXPECT_TRUE(std::filesystem::exists(server->Root() + "/kept.htm"));
  // The server's own 550 for a file that is not there: gone.
  EXPECT_EQ(client.DeleteResource("/never-was.htm"), 1) << history.Joined();
  // With the planned refusal spent, the same call now reaches the server's own handling and really
  // removes the file.
  EXPECT_EQ(client.DeleteResource("/kept.htm"), 1) << history.Joined();
  EXPECT_FALSE(std::filesystem::exists(server->Root() + "/kept.htm"));
  client.Disconnect();
}

TEST(FtpFaults, ARefusedLogOnFailsWithItsCodeAndKeepsThePasswordOutOfTheHistory) {
  qvtest::HistoryLines history;
  auto server = qvtest::StartServer(FtpServer::kPyftpdlib);
  ASSERT_NE(server, nullptr);
  TFTP client;
  const std::string wrong = "Wr0ng-and-s3cret";
  const TSecurityInfo security(server->user(), wrong.c_str());
  EXPECT_EQ(client.Connect("127.0.0.1", &security, server->port()), 0);
  EXPECT_EQ(client.LastReplyCode(), 530);
  // Status() points to a word of flags, so the connected bit is masked out and tested by itself.
  EXPECT_EQ(*client.Status() & TProtocol::kStatusConnected, 0u);
  EXPECT_TRUE(HasLine(history, "(FTP:530)")) << history.Joined();
  EXPECT_FALSE(HasLine(history, wrong)) << history.Joined();
  // The password went to the server as given, and only in PASS.
  EXPECT_EQ(qvtest::CommandsStartingWith(*server, "PASS"), std::vector<std::string>{"PASS " + wrong});
}

TEST(FtpFaults, AnonymousLogOnSendsTheDefaultAddress) {
  FtpServerOptions options;
  options.user = "";
  auto server = qvtest::StartServer(FtpServer::kPyftpdlib, options);
  ASSERT_NE(server, nullptr);
  TFTP client;
  // Without security information the client supplies the anonymous user and its default password
  // itself.
  ASSERT_EQ(client.Connect("127.0.0.1", nullptr, server->port()), 1);
  // Disconnecting before the log is read is what puts QUIT into the expected list.
  client.Disconnect();
  const std::vector<std::string> expected = {"USER anonymous", std::string("PASS ") + TFTP::kAnonymousPassword, "QUIT"};
  // The log is compared as a whole, so the order counts and an additional command between these
  // three would fail the test.
  EXPECT_EQ(server->WaitForCommands(expected.size()), expected);
}

TEST(FtpFaults, MultiLineRepliesWithFreeInnerLinesKeepTheDialogueInStep) {
  qvtest::HistoryLines history;
  FtpServerOptions options;
  options.multiline = true;
  auto server = qvtest::StartServer(FtpServer::kPyftpdlib, options);
  ASSERT_NE(server, nullptr);
  // Each mode gets a new client on the same server, and the delete at the end of a pass leaves the
  // next one without an old multi.bin.
  for (const bool passive : {true, false}) {
    TFTP client;
    ASSERT_TRUE(qvtest::LogOn(client, *server, passive)) << history.Joined();
    // Binary type is needed for the comparison below: the data contains line-end bytes that a text
    // transfer could change.
    ASSERT_EQ(client.SetType("I"), 1);
    const std::string bytes = qvtest::BinaryBytes(10000);
    ASSERT_EQ(qvtest::Upload(client, "/multi.bin", bytes), 1) << history.Joined();
    ASSERT_EQ(client.GetDirectoryList(true), 1) << history.Joined();
    std::string got;
    ASSERT_EQ(qvtest::Download(client, "/multi.bin", &got), 1) << history.Joined();
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(client.DeleteResource("/multi.bin"), 1);
    client.Disconnect();
  }
  // One capture spans both passes, so a reply misread in either mode that the client reported as a
  // fault would show here.
  EXPECT_TRUE(history.Lines().empty()) << history.Joined();
}

TEST(FtpFaults, PassiveDataGoesToTheControlPeerWhateverThePasvReplyNames) {
  qvtest::HistoryLines history;
  FtpServerOptions options;
  options.pasv_address = "10.255.255.1";
  auto server = qvtest::StartServer(FtpServer::kPyftpdlib, options);
  ASSERT_NE(server, nullptr);
  TFTP client;
  ASSERT_TRUE(qvtest::LogOn(client, *server, true));
  TDestination named;
  // Shows that the foreign address really arrives at the client. Without this, the upload's
  // success would not prove that the client had ignored it.
  ASSERT_EQ(client.GetDataStreamAddress(&named), 1);
  EXPECT_EQ(named.address[0], 10);  // what the server named ...
  ASSERT_EQ(qvtest::Upload(client, "/away.htm", "stays here"), 1) << history.Joined();  // ... is not used
  EXPECT_EQ(qvtest::ReadFile(server->Root() + "/away.htm"), "stays here");
  client.Disconnect();
}

TEST(FtpFaults, ArgumentsWithLineBreaksAreNeverSentAndPathsUseSlashes) {
  qvtest::HistoryLines history;
  auto server = qvtest::StartServer(FtpServer::kPyftpdlib);
  ASSERT_NE(server, nullptr);
  std::filesystem::create_directories(server->Root() + "/dir");
  TFTP client;
  ASSERT_TRUE(qvtest::LogOn(client, *server, true));
  // Covers CR LF, a lone LF and a lone CR. If sent as they stand, the text after the break could
  // be taken by a server as a separate DELE command.
  for (const char* argument : {"x.htm\r\nDELE victim.htm", "x.htm\nDELE victim.htm", "x\rDELE victim.htm"}) {
    EXPECT_EQ(client.OpenResource(argument, TProtocol::kModeWrite), 0);
    EXPECT_EQ(client.RenameResource(argument, "y"), 0);
    EXPECT_EQ(client.ExecuteCommand(argument), 0);
  }
  EXPECT_TRUE(HasLine(history, "Cannot send the FTP command")) << history.Joined();
  // Uploading on the same connection also shows that the rejected arguments left the dialogue
  // usable.
  ASSERT_EQ(qvtest::Upload(client, "\\dir\\file.htm", "slashes"), 1) << history.Joined();
  EXPECT_EQ(qvtest::ReadFile(server->Root() + "/dir/file.htm"), "slashes");
  ASSERT_EQ(client.MakeDirectory("\\dir\\sub\\"), 1) << history.Joined();
  client.Disconnect();
  for (const std::string& command : server->WaitForCommands(1)) {
    // The word stands after the break in each bad argument, so finding it in any logged command
    // means that part of one got through.
    EXPECT_EQ(command.find("victim"), std::string::npos) << command;
    EXPECT_EQ(command.find('\\'), std::string::npos) << command;
  }
  // The upload changes into the folder with CWD, while MKD below names the full path.
  EXPECT_EQ(qvtest::CommandsStartingWith(*server, "CWD /dir").size(), 1u);
  EXPECT_EQ(qvtest::CommandsStartingWith(*server, "MKD /dir/sub").size(), 1u);
}

TEST(FtpSiteCommand, SucceedsOnlyOnA2xxReply) {
  qvtest::HistoryLines history;
  auto server = qvtest::StartServer(FtpServer::kPyftpdlib);
  ASSERT_NE(server, nullptr);
  qvtest::WriteFile(server->Root() + "/page.htm", "page");
  TFTP client;
  ASSERT_TRUE(qvtest::LogOn(client, *server, true));
  EXPECT_EQ(client.ExecuteCommand("CHMOD 600 /page.htm"), 1) << history.Joined();
  // Masking with perms::all leaves the nine access bits. Mode 600 is owner read (400) plus owner
  // write (200), with nothing for group or others.
  EXPECT_EQ(std::filesystem::status(server->Root() + "/page.htm").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(client.ExecuteCommand("NOSUCHTHING"), 0);
  // Integer division keeps the reply's class: 500 and 502 both give 5, so the server's exact
  // choice of code does not matter.
  EXPECT_EQ(client.LastReplyCode() / 100, 5);
  client.Disconnect();
}

}  // namespace
