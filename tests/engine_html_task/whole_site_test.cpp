// The product's own templates over a whole community: every page an
// independent HTML parser reads without an error, no broken local link, and
// the incremental rules of a second run.
#include <algorithm>
#include <cstdio>

#include "tests/engine_html_task/whole_site.h"

namespace qvtest {
namespace {

TEST_F(WholeSiteTest, EveryPageParsesAndEveryLocalLinkResolves) {
  ASSERT_TRUE(MakeCommunity(data_, *setup()));

  ASSERT_EQ(GenerateSite(), 1);

  EXPECT_EQ(history_.Joined(), "");
  // 4,000 message pages, 20 forum pages, 12 link pages, 2 question pages
  // and the five root pages.
  EXPECT_EQ(PageCount(), 4000u + 20 + 12 + 2 + 5);
  EXPECT_EQ(RunCommand("grep -l 'ERROR' '" + site_ + "'*.htm"), "");
  RunCommand("chmod -R a+rX '" + root_.path() + "'");
  EXPECT_EQ(RunCommand("/usr/bin/python3 '" + std::string(QV_SOURCE_DIR) + "/tests/engine_html_task/site_check.py' '" +
                       site_ + "' 2>/dev/null"),
            "");
  int exit_code = -1;
  const std::string report = CheckLinks(&exit_code);
  EXPECT_EQ(exit_code, 0) << report;
  EXPECT_NE(report.find("links in"), std::string::npos) << report;
  EXPECT_NE(report.find(" 0 errors found"), std::string::npos) << report;
}

TEST_F(WholeSiteTest, ASecondRunWritesOnlyWhatANewMessageChanged) {
  ASSERT_TRUE(MakeCommunity(data_, *setup(), {.forums = 3, .messages_per_forum = 30, .links = 3}));
  ASSERT_EQ(GenerateSite(), 1);
  const FileTimes first = SiteTimes();

  ForgetLastUpdate();
  ASSERT_EQ(GenerateSite(), 1);
  EXPECT_EQ(Changed(first, SiteTimes()), "") << "nothing changed, nothing written";

  TForum* forum = _OpenForum(ForumName(2).c_str(), data_.c_str());
  ASSERT_NE(forum, nullptr);
  TMail* message = NewMessage(2, 31);
  ASSERT_NE(_InsertMessage(message, forum), 0u);
  _CloseMessage(message);
  _CloseForum(forum);
  ASSERT_EQ(GenerateSite(), 1);

  const std::string changed = Changed(first, SiteTimes());
  std::printf("One new message rewrote %zu of %zu files: %s\n",
              static_cast<size_t>(std::count(changed.begin(), changed.end(), ' ')), first.size() + 1, changed.c_str());
  // The new page, the one that was newest before (an insert touches it, so
  // that its link to the next message appears), its forum's page and the
  // forum list that counts it.
  EXPECT_EQ(changed, "f2_.htm f2_30.htm f2_31.htm index.htm ");
}

TEST_F(SiteTest, MessagePagesThatGenerateTheirNeighboursEachOtherEnd) {
  // Each message page generates the pages before and after it, which
  // generate it again: the generated names end the walk.
  ASSERT_TRUE(MakeCommunity(data_, *setup(), {.forums = 1, .messages_per_forum = 5, .links = 0}));
  for (const auto& [setting, page] : kRootPages) setup()->String(setting, "");
  setup()->String("HTML File - Message list", "messages.htm");
  Template("Forum", "<p><a href=\"$Last.MESSAGE_FILENAME$\">newest</a></p>\n");
  Template("Message", "<p><a href=\"$Prev.MESSAGE_FILENAME$\">up</a> $MESSAGE_SUBJECT$ "
                      "<a href=\"$Next.MESSAGE_FILENAME$\">down</a></p>\n");
  THTMLTask task(setup(), state());

  ASSERT_EQ(task.Run(), 1);

  EXPECT_EQ(RunCommand("cd '" + site_ + "' && ls | tr '\\n' ' '"), "f0_1.htm f0_2.htm f0_3.htm f0_4.htm f0_5.htm messages.htm ");
  // The newest page has nothing above it: "Prev" finds no message, which
  // the tag marks as an error.
  EXPECT_EQ(Page("f0_5.htm"), "<p><a href=\"***ERROR***\">up</a> Topic 5 in Message forum <a href=\"f0_4.htm\">down</a></p>\r\n");
  // In thread order (5 4 2 3 1) the reply 3 sits between 2 and 1.
  EXPECT_EQ(Page("f0_3.htm"), "<p><a href=\"f0_2.htm\">up</a> Re: Topic 1 in Message forum <a href=\"f0_1.htm\">down</a></p>\r\n");
}

}  // namespace
}  // namespace qvtest
