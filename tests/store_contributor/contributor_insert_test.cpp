// Items known by subject: insert or replace, find, and the replacement's
// safety when the copy cannot be made.
#include <brontel/contributor.h>

#include <set>
#include <string>
#include <vector>

#include "tests/store_forum/forum_fixture.h"

namespace forumtest {
namespace {

class ContributorTest : public ForumTest {
 protected:
  // The list is opened exclusively and stays open through the whole test, so the tests work on the
  // object directly and not on a reopened file.
  void SetUp() override { ASSERT_EQ(list_.Open("Links", Folder().c_str(), kReadWrite, kCreate, kExclusive), 1); }

  // The body of item index.
  std::vector<std::string> Body(uint32_t index) {
    // The item is local, so its hold on the stored item ends on return. That matters where a test
    // reads a body and then replaces the same item, since an open item cannot be replaced.
    TMail item;
    EXPECT_EQ(list_.OpenMessage(index, &item), 1);
    return BodyLines(item);
  }

  TLinkList list_;
};

struct ReplaceCase {
  const char* name;
  int32_t max_count;
  std::vector<std::string> subjects;  // inserted in this order
  std::vector<IndexRecord> index;     // the item index afterwards
  int32_t first;
  int32_t last;
  int32_t count;
};

class ReplaceRuleTest : public ContributorTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceRuleTest, ASubjectNamesOneItem) {
  const ReplaceCase& c = GetParam();
  list_.Number("Max Message Count", c.max_count);
  // The body repeats the subject exactly as spelled, so it later tells which copy was kept: "SITE"
  // in the body means the replacement arrived, "Site" would mean the old item stayed.
  for (const std::string& subject : c.subjects) EXPECT_NE(Insert(list_, subject, 0, subject + "\n"), 0u);
  EXPECT_EQ(Index(list_), c.index);
  EXPECT_EQ(list_.Number("First Message Index"), c.first);
  EXPECT_EQ(list_.Number("Last Message Index"), c.last);
  EXPECT_EQ(list_.Number("Message Count"), c.count);
  for (const IndexRecord& record : c.index) {
    EXPECT_EQ(Body(record.index), std::vector<std::string>{record.subject}) << "the latest copy is kept";
  }
}

// With a maximum of 2, inserting a, b and c drops item 1 and gives c the index 3, so first is 2,
// last is 3 and the count 2; freed indexes are not used again. A maximum of 0 still admits an item
// when there is nothing to drop.
INSTANTIATE_TEST_SUITE_P(
    Subjects, ReplaceRuleTest,
    ::testing::Values(
        ReplaceCase{"NewSubjectsAreAdded", 16, {"a", "b", "c"}, {{1, 0, "a"}, {2, 0, "b"}, {3, 0, "c"}}, 1, 3, 3},
        // Same place, counters unchanged, nothing removed although the list is full.
        ReplaceCase{"ReplacedInPlaceWhenFull",
                    3,
                    {"a", "Site", "c", "SITE"},
                    {{1, 0, "a"}, {2, 0, "SITE"}, {3, 0, "c"}},
                    1,
                    3,
                    3},
        ReplaceCase{"NewSubjectWhenFullDropsTheOldest", 2, {"a", "b", "c"}, {{2, 0, "b"}, {3, 0, "c"}}, 2, 3, 2},
        ReplaceCase{"MaxOneKeepsTheNewArticle", 1, {"a", "b"}, {{2, 0, "b"}}, 2, 2, 1},
        ReplaceCase{"MaxZeroOnEmpty", 0, {"a"}, {{1, 0, "a"}}, 1, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContributorTest, FindMessageIgnoresCaseAndGivesMinusOneForUnknownSubjects) {
  EXPECT_EQ(list_.FindMessage("anything"), -1);
  Insert(list_, "Quorvane home");
  Insert(list_, "Other");
  EXPECT_EQ(list_.FindMessage("QUORVANE HOME"), 1);
  EXPECT_EQ(list_.FindMessage("other"), 2);
  // The whole subject has to match: "Quorvane" is only the beginning of an existing one and counts
  // as unknown, as does the empty subject.
  EXPECT_EQ(list_.FindMessage("Quorvane"), -1);
  EXPECT_EQ(list_.FindMessage(""), -1);
}

TEST_F(ContributorTest, AReplacementThatCannotBeCopiedKeepsTheOldItem) {
  Insert(list_, "a", 0, "old body\n");
  Insert(list_, "b");
  TMail broken;  // never opened: its storage cannot be copied
  // "A" matches the existing "a", so the insert takes the replacement path and not the one for new
  // items.
  broken.SetString("SUBJECT", "A");
  EXPECT_EQ(list_.InsertMessage(broken), 0u);
  EXPECT_EQ(Body(1), std::vector<std::string>{"old body"});
  EXPECT_EQ(Index(list_), (std::vector<IndexRecord>{{1, 0, "a"}, {2, 0, "b"}}));
  EXPECT_EQ(list_.Number("Message Count"), 2);
  // Neither name a replacement passes through is left.
  TMail stray;
  // The flag that would be kCreate is 0, so these calls can open existing storage but not make it.
  // A result of 0 therefore proves that the name is absent.
  EXPECT_EQ(stray.Open(list_.Storage(), "Replacement item", kReadWrite, 0, kExclusive), 0);
  stray.Close();
  EXPECT_EQ(stray.Open(list_.Storage(), "Replaced item", kReadWrite, 0, kExclusive), 0);
}

TEST_F(ContributorTest, AnOldItemHeldOpenIsNeitherReplacedNorLost) {
  Insert(list_, "a", 0, "old body\n");
  TMail held;
  ASSERT_EQ(list_.OpenMessage(1, &held), 1);
  // The open handle blocks the replacement. The insert must report 0 and leave the old body
  // readable through that handle and after it is closed; the same insert then succeeds at index 1.
  EXPECT_EQ(Insert(list_, "a", 0, "new body\n"), 0u);
  EXPECT_EQ(BodyLines(held), std::vector<std::string>{"old body"});
  held.Close();
  EXPECT_EQ(Body(1), std::vector<std::string>{"old body"});
  EXPECT_EQ(Insert(list_, "a", 0, "new body\n"), 1u);
  EXPECT_EQ(Body(1), std::vector<std::string>{"new body"});
}

TEST_F(ContributorTest, AReplacementWithANewLinkIdAddsASecondIndexRecord) {
  Insert(list_, "a");
  Insert(list_, "b");
  EXPECT_EQ(Insert(list_, "a", 2), 1u);
  // Three records now describe two items. Message Count counts items, so it stays at 2, and the
  // extra record goes to the end and not next to the first one for item 1.
  EXPECT_EQ(Index(list_), (std::vector<IndexRecord>{{1, 0, "a"}, {2, 0, "b"}, {1, 2, "a"}}));
  EXPECT_EQ(list_.Number("Message Count"), 2);
}

// A new item's record goes after the last one without a scan; the item of
// that last record, the one before it in the index, is touched.
TEST_F(ContributorTest, ANewItemFollowsTheLastRecordAndTouchesItsItem) {
  Insert(list_, "a");
  Insert(list_, "b");
  Insert(list_, "a", 2);  // a second record of item 1 at the end
  // Both items are aged first, so any later write to one of them can be told apart. The last
  // record belongs to item 1, so item 1 has to be touched, although item 2 has the higher index.
  AgeItems(list_, {1, 2});
  EXPECT_EQ(Insert(list_, "c"), 3u);
  EXPECT_EQ(Index(list_), (std::vector<IndexRecord>{{1, 0, "a"}, {2, 0, "b"}, {1, 2, "a"}, {3, 0, "c"}}));
  EXPECT_EQ(TouchedItems(list_, {1, 2}), (std::set<uint32_t>{1}));
  EXPECT_EQ(list_.FindMessage("C"), 3);
}

TEST_F(ContributorTest, EveryKindHasItsExtension) {
  TContributor contributor;
  TSurveyQuestion question;
  EXPECT_STREQ(contributor.Extension(), ".zte");
  EXPECT_STREQ(list_.Extension(), ".ztf");
  EXPECT_STREQ(question.Extension(), ".ztg");
  // Asking through the base type must give the same answer, because code that handles every family
  // as TForum builds file names from it.
  TForum& as_forum = question;
  EXPECT_STREQ(as_forum.Extension(), ".ztg");
  ASSERT_EQ(question.Open("Colour", Folder().c_str(), kReadWrite, kCreate, kExclusive), 1);
  // The file is read while the question is still open, so its leading bytes must already be in
  // place by then and not only after closing.
  EXPECT_EQ(qvtest::ReadFile(PathOf("Colour", ".ztg")).substr(0, 4), "\xD0\xCF\x11\xE0");
}

}  // namespace
}  // namespace forumtest
