// How the task reads the routing tag and the mailing lists: which header
// value names which forum, resource list or the survey.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine_mail_task/mail_task_support.h"

namespace {

using qvtest::MailTaskTest;

struct TagCase {
  const char* header;
  const char* forum;  // what FindForumByTag answers, or null
};

TEST_F(MailTaskTest, TheTagNamesAForumByItsSystemAndTarget) {
  const TagCase cases[] = {
      {"\"[Quorvane:General_talk:12]\" <community@127.0.0.1>", "General talk"},
      {"[quorvane:GENERAL TALK]", "General talk"},  // the file's own name
      {"[Quor:General_talk]", "General talk"},       // a short name that begins the BBS name
      {"[QuorvaneX:General_talk]", "General talk"},  // the BBS name begins the field
      {"[:General_talk]", "General talk"},           // an empty system field matches
      {"[Qx:General_talk]", nullptr},
      {"[Quorvane:No_such_forum]", nullptr},
      {"[Quorvane:Good_links]", nullptr},  // a resource list is no forum
      {"[Quorvane]", nullptr},
      {"]Quorvane:General_talk[", nullptr},
      {"community@127.0.0.1", nullptr},
      {"", nullptr},
  };
  TMailTask task(folder_->setup(), folder_->state());
  for (const TagCase& c : cases) {
    const char* found = task.FindForumByTag(c.header);
    if (c.forum == nullptr) {
      EXPECT_EQ(found, nullptr) << c.header;
    } else {
      ASSERT_NE(found, nullptr) << c.header;
      EXPECT_STREQ(found, c.forum) << c.header;
    }
  }
  EXPECT_STREQ(task.FindLinkListByTag("[Quorvane:good_links]"), "Good links");
  EXPECT_EQ(task.FindLinkListByTag("[Quorvane:General_talk]"), nullptr);
  EXPECT_TRUE(task.IsSurveyTag("\"[Quorvane:SURVEY]\" <community@127.0.0.1>"));
  EXPECT_FALSE(task.IsSurveyTag("[Other:Survey]"));
}

TEST_F(MailTaskTest, AMailingListAddressRoutesOnlyAsAWholeWord) {
  TMailTask task(folder_->setup(), folder_->state());
  EXPECT_STREQ(task.FindForumByMailingList("Una <una@example.org>"), qvtest::kForum);
  EXPECT_STREQ(task.FindForumByMailingList("UNA@EXAMPLE.ORG"), qvtest::kForum);
  EXPECT_EQ(task.FindForumByMailingList("luna@example.org"), nullptr) << "glued to a letter on its left";
  EXPECT_EQ(task.FindForumByMailingList("someone@example.org"), nullptr);
  EXPECT_EQ(task.FindForumByMailingList(nullptr), nullptr);
}

}  // namespace
