// The mail retrieval task against Dovecot on port 110, with seed mails made
// by Python's email package: where each kind of mail ends, and what stays on
// the server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/task_factory.h"
#include "tests/engine_mail_task/mail_task_support.h"

namespace {

using qvtest::kForum;
using qvtest::MailTaskTest;
using qvtest::RunCommand;
using Texts = std::vector<std::string>;

// Asks for the task by its lower-case name, the way the factory is called with a plain string, so
// this checks the registration and not just the class.
TEST(MailTaskRegistration, TheFactoryMakesItForMailRetrieval) {
  qvtest::EngineFolder folder;
  TTask* task = CreateTaskByName(RegisteredTasks(), "mail retrieval", folder.setup(), folder.state());
  // A dynamic_cast of null gives null, so this one check fails both when no task is made and when
  // a task of another class is made.
  EXPECT_NE(dynamic_cast<TMailTask*>(task), nullptr);
  delete task;
}

// Works in two runs because the reply mail needs a link that exists only after the first post is
// stored. The second run gets one mail of each remaining kind, and the checks then cover the
// forum, the site folder, the lists, the mailbox and the log. The DISABLED_ prefix makes gtest
// skip the test unless disabled tests are asked for.
TEST_F(MailTaskTest, DISABLED_EveryKindOfMailEndsWhereItBelongs) {
  StartDovecot();
  Deliver({"post"});
  ASSERT_EQ(RunTask(), 1) << history_.Joined();
  // The answer to it comes through the reply link of its page.
  const std::string reply_link = GeneratedReplyLink("Hello forum");
  // "%3A" is an encoded colon, so the link carries "General_talk:1". That 1 comes back below as
  // the link_id of the reply.
  EXPECT_NE(reply_link.find("General_talk%3A1"), std::string::npos) << reply_link;
  Deliver({"reply", "cid-picture", "executable", "untagged", "list-copy", "subscribe", "subscribe-without-address",
           "unsubscribe", "survey", "link", "script-link"},
          reply_link);
  ASSERT_EQ(RunTask(), 1) << history_.Joined();

  const std::vector<qvtest::StoredMessage> messages = ForumMessages();
  // Must be an ASSERT, since the lines below index up to messages[3]. The four are the first post
  // and three of the eleven later mails; the others change lists, votes or links, or are not
  // taken.
  ASSERT_EQ(messages.size(), 4u) << history_.Joined();
  EXPECT_EQ(messages[0].subject, "Hello forum");
  EXPECT_EQ(messages[0].link_id, 0);
  EXPECT_EQ(messages[0].from, "Anna Reader <anna@example.org>");
  EXPECT_NE(messages[0].body.find("A first post."), std::string::npos) << messages[0].body;
  EXPECT_EQ(messages[1].subject, "Re:Hello forum");
  EXPECT_EQ(messages[1].link_id, 1) << "the reply names the message of its page's mailto link";
  EXPECT_EQ(messages[2].subject, "A picture");
  EXPECT_EQ(messages[2].document_type, "text/html");
  EXPECT_NE(messages[2].body.find("qva_temp.gif"), std::string::npos) << messages[2].body;
  // Together with the line above: the content-id reference is gone and the saved file's name
  // stands in its place.
  EXPECT_EQ(messages[2].body.find("cid:"), std::string::npos) << messages[2].body;
  EXPECT_EQ(messages[3].subject, "A tool for you");

  const std::string site = RunCommand("ls '" + SiteFolder() + "'");
  EXPECT_NE(site.find("qva_temp.gif"), std::string::npos) << site;
  EXPECT_NE(site.find("notes.txt"), std::string::npos) << site;
  EXPECT_EQ(site.find("virus"), std::string::npos) << site;

  EXPECT_EQ(MailingList(), Texts{"sam@example.org"}) << "Una left, Sam came, the mail without an address added nothing";
  // Both options count here, 1 + 1 = 2. With "Save Voter Address" set, as in the last test of this
  // file, a later vote replaces the earlier one.
  EXPECT_EQ(Votes(), (Texts{"Dark blue=1", "Red=1", "total=2"})) << "the unknown question counts nothing";
  EXPECT_EQ(Links(), Texts{"My page|http://some.host/page.htm|12"}) << "the script link is refused";
  EXPECT_EQ(MailboxSubjects(), Texts{"No tag here"}) << "only the untagged mail stays";

  for (const char* line : {"Logged onto 127.0.0.1 successfully", "Retrieved \"Hello forum\" successfully",
                           "Retrieved \"Re:Hello forum\" successfully",
                           "Retrieved form from Vera Voter <vera@example.org> successfully",
                           "Retrieved \"My page at http://some.host/page.htm is 12K\" successfully"}) {
    EXPECT_TRUE(history_.Has(line)) << line << "\n" << history_.Joined();
  }
  EXPECT_FALSE(history_.Has("Found no new message")) << history_.Joined();
  EXPECT_FALSE(history_.Has("list copy")) << "the list copy is not retrieved";

  // The content file read by an independent reader.
  const std::string dump = RunCommand("/usr/bin/python3 '" QV_SOURCE_DIR "/tests/store_forum/forum_dump.py' '" +
                                      DataFolder() + kForum + ".ztd' 'MESSAGE LIST=128' 'MAILING LIST=256'");
  // The record key is the message number, a colon and the number of the message it answers: "1:0"
  // for the post and "2:1" for the reply, matching the link_id values checked above.
  for (const char* fact : {"record MESSAGE LIST 1:0=Hello forum", "record MESSAGE LIST 2:1=Re:Hello forum",
                           "record MAILING LIST sam@example.org=", "storage 4"}) {
    EXPECT_NE(dump.find(fact), std::string::npos) << fact << "\n" << dump;
  }
  EXPECT_EQ(dump.find("una@example.org"), std::string::npos) << dump;

  // The untagged mail is looked at again, and nothing else happens.
  history_.Clear();
  // Clearing the history first matters: "Found no new message" must come from this run, where a
  // mail that is left in the mailbox still counts as nothing new.
  ASSERT_EQ(RunTask(), 1);
  EXPECT_EQ(ForumMessages().size(), 4u);
  EXPECT_EQ(MailboxSubjects(), Texts{"No tag here"});
  EXPECT_TRUE(history_.Has("Found no new message")) << history_.Joined();
}

// Finding nothing is a success and returns 1, while a failed login returns 0. The failure has to
// show in four places: the history, the "Error" state, the last executed line and the error log.
TEST_F(MailTaskTest, DISABLED_AnEmptyMailboxAndAWrongPassword) {
  StartDovecot();
  EXPECT_EQ(RunTask(), 1);
  EXPECT_TRUE(history_.Has("Logged onto 127.0.0.1 successfully")) << history_.Joined();
  EXPECT_TRUE(history_.Has("Found no new message")) << history_.Joined();
  EXPECT_EQ(folder_->StateValue("Result"), "Found no new message");

  history_.Clear();
  folder_->setup()->String("POP3 Password", "wrong");
  EXPECT_EQ(RunTask(), 0);
  EXPECT_TRUE(history_.Has("Cannot log onto 127.0.0.1")) << history_.Joined();
  EXPECT_EQ(folder_->StateValue("Error"), "Cannot log onto 127.0.0.1");
  EXPECT_EQ(folder_->StateValue("Last line executed"), "1273");
  EXPECT_NE(folder_->ErrorLog().find("Cannot log onto 127.0.0.1"), std::string::npos);
}

// Four votes arrive, two from each form, and one remains: every later vote takes back the one
// before it. "Dark blue" stays in the results with 0 and does not disappear.
TEST_F(MailTaskTest, DISABLED_ARememberedVoterMovesTheVote) {
  StartDovecot();
  folder_->setup()->Number("Save Voter Address", 1);
  // Each form votes "Dark blue", then "Red" for the same question.
  Deliver({"survey:1", "survey:2"});
  ASSERT_EQ(RunTask(), 1);
  EXPECT_EQ(Votes(), (Texts{"Dark blue=0", "Red=1", "total=1"}));
  EXPECT_TRUE(MailboxSubjects().empty());
}

}  // namespace
