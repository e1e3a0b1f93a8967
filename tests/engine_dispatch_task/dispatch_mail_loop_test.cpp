// List mail that comes back to the community's own mailbox: the mail
// retrieval task deletes it unread and stores nothing, so a forum whose
// mailbox is on its own list does not post its messages again and again.
// aiosmtpd on port 25 and Dovecot on port 110, inside the test's own network
// namespace (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/text/routing_tag.h"
#include "engine/tasks/mail_task.h"
#include "tests/engine_dispatch_task/dispatch_task_support.h"

namespace {

using qvtest::DispatchTest;
using qvtest::DovecotPop3;
using qvtest::TestMessage;

TEST_F(DispatchTest, DISABLED_ListMailThatComesBackIsDeletedUnreadAndNotStoredAgain) {
  constexpr char kMailbox[] = "community@127.0.0.1";
  auto smtp = StartRecorder();
  ASSERT_NE(smtp, nullptr);
  MakeForum("Fishing", {kMailbox, "bob@example.org"});
  TestMessage post;
  post.subject = "Catch of the day";
  post.to = "\"" + FormatRoutingTag("Fishing Club", "Fishing", nullptr) + "\" <" + kMailbox + ">";
  AddMessage("Fishing", post);
  ASSERT_EQ(Dispatch(), 1) << history_.Joined();
  ASSERT_EQ(smtp->Messages().size(), 1u);
  const std::string captured = smtp->Messages()[0].data;
  ASSERT_NE(captured.find("\r\nBBS: Fishing Club\r\n"), std::string::npos) << captured;

  std::string error;
  auto pop3 = DovecotPop3::Start({.port = 110}, &error);
  ASSERT_NE(pop3, nullptr) << error;
  TSetup* setup = folder_.setup();
  setup->String("POP3 Server", "127.0.0.1");
  setup->String("POP3 Account", pop3->user());
  setup->String("POP3 Password", pop3->password());
  // As the subscriber's mail server hands it on: a few header lines of its
  // own, and the routing tag of the forum in To, so that only the mark
  // tells it from a new post.
  const std::string headers =
      "Return-Path: <anna@example.org>\r\nFrom: Anna Lee <anna@example.org>\r\nTo: " + post.to + "\r\n";
  pop3->Deliver(headers + captured);

  TMailTask retrieval(folder_.setup(), folder_.state());
  EXPECT_EQ(retrieval.Run(), 1) << history_.Joined();
  EXPECT_TRUE(pop3->Mailbox().empty()) << "deleted";
  EXPECT_EQ(Marks("Fishing").size(), 1u) << "not stored again";
  const std::string log = pop3->Log();
  EXPECT_NE(log.find("retr=0/0"), std::string::npos) << "unread: " << log;
  EXPECT_NE(log.find("del=1/1"), std::string::npos) << log;

  // The same mail without the mark is a new post of the forum.
  std::string unmarked = captured;
  unmarked.erase(unmarked.find("BBS: Fishing Club\r\n"), 19);
  pop3->Deliver(headers + unmarked);
  TMailTask next(folder_.setup(), folder_.state());
  EXPECT_EQ(next.Run(), 1) << history_.Joined();
  EXPECT_EQ(Marks("Fishing").size(), 2u) << "the control: routed to the forum";
}

}  // namespace
