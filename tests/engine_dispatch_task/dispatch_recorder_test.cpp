// The dispatch task against aiosmtpd on port 25 (the DISABLED_ cases run in
// a network namespace of their own, see CMakeLists.txt).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/task_factory.h"
#include "tests/engine_dispatch_task/dispatch_task_support.h"

namespace {

using qvtest::DispatchTest;
using qvtest::SmtpRecorder;
using qvtest::SmtpRecorderOptions;
using qvtest::TestMessage;
using Strings = std::vector<std::string>;

TEST(DispatchTaskRegistration, TheFactoryMakesItForMailDispatch) {
  qvtest::EngineFolder folder;
  TTask* task = CreateTaskByName(RegisteredTasks(), "Mail Dispatch", folder.setup(), folder.state());
  // A null from the factory and a task of another class both give null here, so this one check
  // covers both.
  EXPECT_NE(dynamic_cast<TDispatchTask*>(task), nullptr);
  delete task;
}

TEST_F(DispatchTest, DISABLED_EachNewMessageGoesOnceToTheSubscribersNotInItsToField) {
  auto server = StartRecorder();
  ASSERT_NE(server, nullptr);
  MakeForum("Fishing", {"bob@example.org", "carol@example.org", "dave@example.org"});
  TestMessage dotted;
  dotted.subject = "Dots";
  // Three of these lines begin with a dot. In SMTP a lone dot ends the data, so the sender has to
  // double a leading dot and the receiver takes one off again; without that the text would stop
  // after "First line".
  dotted.body = "First line\r\n.\r\n..two\r\n.end\r\nlast line\r\n";
  AddMessage("Fishing", dotted);
  TestMessage copied;
  copied.subject = "Copied";
  copied.to = "\"Fishing$1$\" <forum@example.org>, carol@example.org";
  AddMessage("Fishing", copied);
  TestMessage html;
  html.subject = "Menu";
  html.type = "TEXT/HTML";
  html.body = "<p>Fish &amp; chips</p>";
  AddMessage("Fishing", html);

  ASSERT_EQ(Dispatch(), 1) << history_.Joined();
  const std::vector<SmtpRecorder::Message> sent = server->Messages();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].from, "anna@example.org");
  EXPECT_EQ(sent[0].to, (Strings{"bob@example.org", "carol@example.org", "dave@example.org"}));
  // The whole data is compared, so a further header line would fail here too: the subject, the
  // mark made from the BBS Name setting, an empty line, then the body unchanged.
  EXPECT_EQ(sent[0].data, "Subject: Dots\r\nBBS: Fishing Club\r\n\r\n" + dotted.body) << "dots stuffed and restored";
  EXPECT_EQ(sent[1].to, (Strings{"bob@example.org", "dave@example.org"})) << "carol had it directly";
  // The tags are gone and a final line break is added that the stored body lacks, but the entity
  // is not decoded, unlike in _GetPlainTextContent.
  EXPECT_EQ(sent[2].data, "Subject: Menu\r\nBBS: Fishing Club\r\n\r\nFish &amp; chips\r\n")
      << "the rendered text, entities as they stand";
  EXPECT_EQ(Sent(*server, "MAIL From:<anna@example.org>").size(), 3u) << "the envelope in angle brackets";
  EXPECT_EQ(Sent(*server, "HELO").size(), 1u) << "one connection for the run";
  EXPECT_EQ(Sent(*server, "QUIT").size(), 1u);
  EXPECT_EQ(Marks("Fishing"), (std::vector<int32_t>{1, 1, 1}));
  EXPECT_TRUE(history_.Has("Logged onto 127.0.0.1 successfully")) << history_.Joined();

  // Dispatch() sets the last scan time back to 1990, so the change test does not stop this second
  // run. It is the mark of 1 on each message that leaves nothing to send.
  const size_t commands = server->Commands().size();
  ASSERT_EQ(Dispatch(), 1);
  EXPECT_EQ(server->Commands().size(), commands) << "nothing new: not even a connection";
}

TEST_F(DispatchTest, DISABLED_TheEnvelopeSenderIsTheMessagesAddressWhateverItsName) {
  auto server = StartRecorder();
  ASSERT_NE(server, nullptr);
  MakeForum("Senders", {"bob@example.org"});
  // AddMessage stores the name and address fields only when they are not empty, so the first two
  // cases leave them as FROM gives them. The last two put another address in brackets into the
  // name: taking the first bracketed address out of name and address joined together would give
  // mallory instead of anna.
  struct Case {
    const char* from;
    const char* from_name;
    const char* from_address;
  } cases[] = {
      {"Anna Lee <anna@example.org>", "", ""},
      {"anna@example.org", "", ""},  // the name is the address
      {"anna@example.org", "Mallory <mallory@example.net>", "anna@example.org"},
      {"anna@example.org", "\"x\"<mallory@example.net>", "anna@example.org"},
  };
  for (const Case& c : cases) {
    TestMessage message;
    message.from = c.from;
    message.from_name = c.from_name;
    message.from_address = c.from_address;
    AddMessage("Senders", message);
  }
  ASSERT_EQ(Dispatch(), 1) << history_.Joined();
  const std::vector<SmtpRecorder::Message> sent = server->Messages();
  ASSERT_EQ(sent.size(), 4u);
  for (const SmtpRecorder::Message& message : sent) EXPECT_EQ(message.from, "anna@example.org");
}

TEST_F(DispatchTest, DISABLED_WhatIsMarkedWithoutSendingAndWhatIsNotVisited) {
  auto server = StartRecorder();
  ASSERT_NE(server, nullptr);
  // Alone and Pair both lose every subscriber to the To field, yet end differently: with one
  // subscriber the message is marked 1, with two it stays 0.
  MakeForum("Alone", {"carol@example.org"});
  TestMessage to_carol;
  to_carol.to = "carol@example.org";
  AddMessage("Alone", to_carol);
  MakeForum("Pair", {"bob@example.org", "carol@example.org"});
  TestMessage to_both;
  to_both.to = "bob@example.org, carol@example.org";
  AddMessage("Pair", to_both);
  MakeForum("Quiet", {});
  AddMessage("Quiet", TestMessage());

  ASSERT_EQ(Dispatch(), 1) << history_.Joined();
  EXPECT_EQ(Marks("Alone"), (std::vector<int32_t>{1})) << "the only subscriber had it directly";
  EXPECT_EQ(Marks("Pair"), (std::vector<int32_t>{0})) << "no recipient left: not sent, not marked";
  EXPECT_EQ(Marks("Quiet"), (std::vector<int32_t>{0})) << "no mailing list";
  EXPECT_TRUE(server->Messages().empty());
  EXPECT_TRUE(Sent(*server, "RCPT").empty());
}

TEST_F(DispatchTest, DISABLED_NothingChangedSinceTheLastScanMeansNoConnection) {
  auto server = StartRecorder();
  ASSERT_NE(server, nullptr);
  MakeForum("Fishing", {"bob@example.org"});
  AddMessage("Fishing", TestMessage());
  // Far in the future, so that no file looks changed since. The task is run directly here, because
  // Dispatch() would overwrite this time with 1990.
  folder_.state()->Time("Last Mailing List Scan Time", TTime(2099, 1, 1, 0, 0, 0));
  TDispatchTask task(folder_.setup(), folder_.state());
  EXPECT_EQ(task.Run(), 1);
  EXPECT_EQ(folder_.state()->Number("Last line executed"), 285u);
  EXPECT_TRUE(server->Commands().empty());
  EXPECT_EQ(Marks("Fishing"), (std::vector<int32_t>{0}));

  // A later change (here: the settings file) lets the next run through.
  folder_.state()->Time("Last Mailing List Scan Time", TTime(1990, 1, 1, 0, 0, 0));
  TDispatchTask next(folder_.setup(), folder_.state());
  EXPECT_EQ(next.Run(), 1);
  EXPECT_EQ(server->Messages().size(), 1u);
  TTime now;
  now.SetNowUTC();
  const TTime scanned = folder_.state()->Time("Last Mailing List Scan Time");
  // Sixty seconds at ten million ticks each, 600,000,000 in all. The limit is unsigned, so a scan
  // time later than now fails as well: the negative difference becomes a huge number.
  EXPECT_LE(now.Ticks() - scanned.Ticks(), 60ull * 10000000) << "the scan time is the present, universal time";
}

TEST_F(DispatchTest, DISABLED_ARefusedRecipientIsDroppedForTheRestOfTheForum) {
  SmtpRecorderOptions options;
  options.refusals.push_back({"RCPT", "550 no such user", "bob@", -1});
  auto server = StartRecorder(options);
  ASSERT_NE(server, nullptr);
  MakeForum("Fishing", {"bob@example.org", "carol@example.org"});
  AddMessage("Fishing", TestMessage());
  AddMessage("Fishing", TestMessage());
  ASSERT_EQ(Dispatch(), 1) << history_.Joined();
  EXPECT_TRUE(history_.Has("Cannot send mail to bob@example.org")) << history_.Joined();
  EXPECT_NE(folder_.ErrorLog().find("Cannot send mail to bob@example.org"), std::string::npos);
  EXPECT_EQ(Sent(*server, "RCPT To:<bob@example.org>").size(), 1u) << "asked once in the run";
  // A message counts as sent when at least one subscriber took it: the first went to carol
  // although bob was refused, and for the second bob was not asked again. Hence both marks are 1.
  ASSERT_EQ(server->Messages().size(), 2u);
  EXPECT_EQ(server->Messages()[1].to, (Strings{"carol@example.org"}));
  EXPECT_EQ(Marks("Fishing"), (std::vector<int32_t>{1, 1}));
}

TEST_F(DispatchTest, DISABLED_AMessageNobodyTookLeavesNoEnvelopeToTheNext) {
  SmtpRecorderOptions options;
  options.refusals.push_back({"RCPT", "550 no such user", "bob@", 1});
  auto server = StartRecorder(options);
  ASSERT_NE(server, nullptr);
  MakeForum("Fishing", {"bob@example.org", "carol@example.org"});
  // With carol in To and bob refusing, this message ends up without a recipient although MAIL has
  // already named anna as its sender.
  TestMessage to_carol;  // bob alone is asked, and refuses
  to_carol.to = "carol@example.org";
  AddMessage("Fishing", to_carol);
  TestMessage from_erin;
  from_erin.from = "erin@example.org";
  AddMessage("Fishing", from_erin);
  ASSERT_EQ(Dispatch(), 1) << history_.Joined();
  // The message nobody took stays unmarked. The second goes to carol alone, because bob's refusal
  // of the first has dropped him for the rest of the forum.
  EXPECT_EQ(Marks("Fishing"), (std::vector<int32_t>{0, 1}));
  ASSERT_EQ(server->Messages().size(), 1u);
  EXPECT_EQ(server->Messages()[0].from, "erin@example.org") << "the second message's own sender";
  EXPECT_EQ(server->Messages()[0].to, (Strings{"carol@example.org"}));
}

TEST_F(DispatchTest, DISABLED_BlankAndEmptyBodiesAndAPlainBodyInPieces) {
  auto server = StartRecorder();
  ASSERT_NE(server, nullptr);
  MakeForum("Bodies", {"bob@example.org"});
  // Tags and white space only, so rendering leaves no text to send although the stored body is not
  // empty; that sets it apart from the next message.
  TestMessage blank;
  blank.type = "text/html";
  blank.body = "<p> </p>\r\n<br>\t";
  AddMessage("Bodies", blank);
  TestMessage empty;
  empty.body = "";
  AddMessage("Bodies", empty);
  TestMessage long_one;
  long_one.body = std::string(598, 'x') + "\r\n";
  AddMessage("Bodies", long_one);

  qvtest::TaskProgress progress;
  ASSERT_EQ(Dispatch(), 1) << history_.Joined();
  EXPECT_EQ(Marks("Bodies"), (std::vector<int32_t>{1, 0, 1}))
      << "a blank HTML text counts as sent; an empty body is not sent";
  ASSERT_EQ(server->Messages().size(), 1u);
  EXPECT_EQ(server->Messages()[0].data.substr(server->Messages()[0].data.size() - 600), long_one.body);
  EXPECT_EQ(Sent(*server, "RSET").size(), 2u) << "the blank and the empty message were given up";
  // Done and total after each piece. The body is 598 letters and a line break, 600 bytes, and goes
  // out as 256, another 256 and the last 88. Reports with another total are filtered out below.
  const std::vector<std::pair<int32_t, int32_t>> pieces = {{256, 600}, {512, 600}, {600, 600}};
  std::vector<std::pair<int32_t, int32_t>> of_600;
  for (const auto& report : progress.Reports()) {
    if (report.second == 600) of_600.push_back(report);
  }
  EXPECT_EQ(of_600, pieces);
}

}  // namespace
