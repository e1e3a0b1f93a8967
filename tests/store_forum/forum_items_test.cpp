// Adding, finding and removing items, with their bodies and attachment lists.
#include <brontel/storage.h>

#include <set>
#include <string>
#include <vector>

#include "tests/store_forum/forum_fixture.h"

namespace forumtest {
namespace {

// One limit with a number of inserts, and the items and counters that must remain afterwards.
struct InsertCase {
  const char* name;
  int32_t max_count;  // 16 is the default: left unset
  int inserts;
  std::vector<uint32_t> items;
  int32_t first;
  int32_t last;
  int32_t count;
};

// Combines the forum fixture with a parameter, so each case runs in its own data folder.
class InsertRuleTest : public ForumTest, public ::testing::WithParamInterface<InsertCase> {};

// Inserts c.inserts items, then checks the same outcome three ways: the index list, the counters,
// and whether each item's storage opens.
TEST_P(InsertRuleTest, TheOldestItemMakesRoomOnlyForANewerOne) {
  const InsertCase& c = GetParam();
  TForum forum;
  CreateForum(forum);
  // The default case writes no limit, so it also proves that an unset value acts as 16.
  if (c.max_count != 16) forum.Number("Max Message Count", c.max_count);
  for (int i = 1; i <= c.inserts; ++i) {
    // Indexes keep rising even when older items are dropped, so insert i returns i whatever the
    // limit.
    EXPECT_EQ(Insert(forum, "message " + std::to_string(i)), static_cast<uint32_t>(i));
  }
  EXPECT_EQ(Indexes(forum), c.items);
  EXPECT_EQ(forum.Number("First Message Index"), c.first);
  EXPECT_EQ(forum.Number("Last Message Index"), c.last);
  EXPECT_EQ(forum.Number("Message Count"), c.count);
  // Goes over every index ever given out, so an item that left the index but kept its storage is
  // noticed.
  for (int i = 1; i <= c.inserts; ++i) {
    const bool kept = std::find(c.items.begin(), c.items.end(), static_cast<uint32_t>(i)) != c.items.end();
    EXPECT_EQ(HasItem(forum, static_cast<uint32_t>(i)), kept) << "item " << i;
  }
}

// With limit 2, the third insert drops item 1 and leaves {2, 3}, first 2, last 3, count 2. Limit 0
// still keeps the newest item, so three inserts leave {3} and a count of 1. A negative limit drops
// nothing.
INSTANTIATE_TEST_SUITE_P(
    MaxMessageCount, InsertRuleTest,
    ::testing::Values(InsertCase{"Default", 16, 3, {1, 2, 3}, 1, 3, 3},
                      InsertCase{
                          "DefaultFull", 16, 18, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, 3, 18, 16},
                      InsertCase{"Two", 2, 3, {2, 3}, 2, 3, 2}, InsertCase{"One", 1, 2, {2}, 2, 2, 1},
                      InsertCase{"ZeroOnEmpty", 0, 1, {1}, 1, 1, 1},
                      InsertCase{"ZeroKeepsOnlyTheNewest", 0, 3, {3}, 3, 3, 1},
                      InsertCase{"NegativeIsUnbounded",
                                 -1,
                                 20,
                                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
                                 1,
                                 20,
                                 20}),
    [](const auto& info) { return std::string(info.param.name); });

using ForumItemsTest = ForumTest;

// Inserts one source twice and checks that values, body and attachment list arrive in the copy,
// while the source can still be read.
TEST_F(ForumItemsTest, InsertCopiesTheSourceWhichStaysAsItWas) {
  TForum forum;
  CreateForum(forum);
  auto source = NewItem("Hello", 0, "line one\r\nline two\n");
  source->String("FROM", "Ann <ann@example.org>");
  ASSERT_EQ(source->CreateList("ATTACHMENT", 128), 1);
  source->WriteListItem("photo.jpg", "image/jpeg");
  source->CloseList();
  EXPECT_EQ(forum.InsertMessage(*source), 1u);
  // The second insert makes an independent item with the next index; the source is not used up by
  // the first.
  EXPECT_EQ(forum.InsertMessage(*source), 2u);
  EXPECT_EQ(Index(forum), (std::vector<IndexRecord>{{1, 0, "Hello"}, {2, 0, "Hello"}}));
  EXPECT_EQ(BodyLines(*source), (std::vector<std::string>{"line one", "line two"}));

  TMail copy;
  ASSERT_EQ(forum.OpenMessage(2, &copy), 1);
  // The name of a stored item is its index as text.
  EXPECT_STREQ(copy.String("Name"), "2");
  EXPECT_STREQ(copy.String("subject"), "Hello");
  // Was never set on the source; it is taken from the FROM value.
  EXPECT_STREQ(copy.String("From Email Address"), "ann@example.org");
  EXPECT_EQ(BodyLines(copy), (std::vector<std::string>{"line one", "line two"}));
  ASSERT_EQ(copy.OpenList("ATTACHMENT", 128), 1);
  char type[128];
  // List keys are found regardless of case: the record was written as "photo.jpg".
  EXPECT_EQ(copy.ReadListItem("PHOTO.JPG", type, sizeof type), 1);
  EXPECT_STREQ(type, "image/jpeg");
}

// The forum is already at its limit, so this shows that the oldest item is not given up for an
// insert that then fails.
TEST_F(ForumItemsTest, AnInsertWhoseCopyFailsLeavesTheForumAsItWas) {
  TForum forum;
  CreateForum(forum);
  forum.Number("Max Message Count", 2);
  Insert(forum, "one");
  Insert(forum, "two");
  // Without an open storage behind it there is nothing to copy, and the insert returns 0.
  TMail never_opened;
  EXPECT_EQ(forum.InsertMessage(never_opened), 0u);
  EXPECT_EQ(Indexes(forum), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(forum.Number("First Message Index"), 1);
  EXPECT_EQ(forum.Number("Last Message Index"), 2);
  EXPECT_EQ(forum.Number("Message Count"), 2);
  EXPECT_TRUE(HasItem(forum, 1));
  EXPECT_FALSE(HasItem(forum, 3)) << "no empty item is left behind";
  // The failed attempt used up no index: the next good insert gets 3, and only now does item 1
  // make room.
  EXPECT_EQ(Insert(forum, "three"), 3u);
  EXPECT_EQ(Indexes(forum), (std::vector<uint32_t>{2, 3}));
}

// Checks the link id kept in the index records, the lookup of the items before and after an index,
// and changing a record in place.
TEST_F(ForumItemsTest, IndexRecordsCarryTheLinkIdsAndTheNeighboursAreFound) {
  TForum forum;
  CreateForum(forum);
  Insert(forum, "question");
  Insert(forum, "answer", 1);
  Insert(forum, "other");
  EXPECT_EQ(Index(forum), (std::vector<IndexRecord>{{1, 0, "question"}, {2, 1, "answer"}, {3, 0, "other"}}));
  struct NeighbourCase {
    uint32_t index;
    int32_t previous;
    int32_t next;
  };
  // The result is -1 at either end of the list, and also for an index that is not in it, such as 9
  // or 0.
  for (const NeighbourCase& c : {NeighbourCase{1, -1, 2}, NeighbourCase{2, 1, 3}, NeighbourCase{3, 2, -1},
                                 NeighbourCase{9, -1, -1}, NeighbourCase{0, -1, -1}}) {
    EXPECT_EQ(forum.GetPrevMessageIndex(c.index), c.previous) << c.index;
    EXPECT_EQ(forum.GetNextMessageIndex(c.index), c.next) << c.index;
  }
  // Gives item 2 a new link id and subject; its position and the records around it must not
  // change.
  EXPECT_EQ(forum.ChangeMessageInfo(2, 3, "answer, moved"), 1);
  EXPECT_EQ(Index(forum), (std::vector<IndexRecord>{{1, 0, "question"}, {2, 3, "answer, moved"}, {3, 0, "other"}}));
}

// One removal from a forum of three items, with its return value and the state left behind.
struct RemoveCase {
  const char* name;
  uint32_t removed;
  int32_t result;
  std::vector<uint32_t> items;
  int32_t first;
  int32_t last;
  int32_t count;
  // The remaining items whose modification time must change.
  std::set<uint32_t> touched;
};

class RemoveTest : public ForumTest, public ::testing::WithParamInterface<RemoveCase> {};

// Every item gets a body and an attachment naming its own number, so a removal that mixed up two
// items' contents would show in the final loop.
TEST_P(RemoveTest, RemovingKeepsCountersAndTheOtherItemsBodiesAndAttachments) {
  const RemoveCase& c = GetParam();
  TForum forum;
  CreateForum(forum);
  for (int i = 1; i <= 3; ++i) {
    auto item = NewItem("subject " + std::to_string(i), 0, "body " + std::to_string(i) + "\n");
    item->CreateList("ATTACHMENT", 128);
    item->WriteListItem(("file" + std::to_string(i) + ".gif").c_str(), "image/gif");
    forum.InsertMessage(*item);
  }
  // Has to come after the inserts and before the removal: inserting changes modification times
  // too, and only the removal's effect is to be measured.
  AgeItems(forum, {1, 2, 3});
  EXPECT_EQ(forum.RemoveMessage(c.removed), c.result);
  EXPECT_EQ(Indexes(forum), c.items);
  EXPECT_EQ(forum.Number("First Message Index"), c.first);
  EXPECT_EQ(forum.Number("Last Message Index"), c.last);
  EXPECT_EQ(forum.Number("Message Count"), c.count);
  // Asks about all three items; the removed one is expected to be missing from the result.
  EXPECT_EQ(TouchedItems(forum, {1, 2, 3}), c.touched);
  for (uint32_t index : c.items) {
    TMail item;
    ASSERT_EQ(forum.OpenMessage(index, &item), 1);
    EXPECT_EQ(BodyLines(item), std::vector<std::string>{"body " + std::to_string(index)});
    ASSERT_EQ(item.OpenList("ATTACHMENT", 128), 1);
    char key[128];
    char value[128];
    EXPECT_EQ(item.ReadNextListItem(key, sizeof key, value, sizeof value), 1);
    EXPECT_EQ(std::string(key), "file" + std::to_string(index) + ".gif");
    EXPECT_STREQ(value, "image/gif");
  }
}

// A removal touches the neighbours of the removed item: removing 2 touches 1 and 3, removing 1 or
// 3 touches only 2. Taking an end item also moves the first or last counter, as when removing 3
// lowers the last index to 2. An absent index or 0 returns 0 and changes nothing.
INSTANTIATE_TEST_SUITE_P(Items, RemoveTest,
                         ::testing::Values(RemoveCase{"First", 1, 1, {2, 3}, 2, 3, 2, {2}},
                                           RemoveCase{"Middle", 2, 1, {1, 3}, 1, 3, 2, {1, 3}},
                                           RemoveCase{"Last", 3, 1, {1, 2}, 1, 2, 2, {2}},
                                           RemoveCase{"Absent", 7, 0, {1, 2, 3}, 1, 3, 3, {}},
                                           RemoveCase{"Zero", 0, 0, {1, 2, 3}, 1, 3, 3, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Empties a forum, fills it again, then removes an item while the stored count is already 0.
TEST_F(ForumItemsTest, RemovingTheOnlyItemEmptiesTheForumAndCountersStayAtZero) {
  TForum forum;
  CreateForum(forum);
  Insert(forum, "only");
  EXPECT_EQ(forum.RemoveMessage(1), 1);
  // First 1 with last 0 is the empty range, the same state a new forum starts in.
  EXPECT_EQ(forum.Number("First Message Index"), 1);
  EXPECT_EQ(forum.Number("Last Message Index"), 0);
  EXPECT_EQ(forum.Number("Message Count"), 0);
  // Numbering starts over once the forum is empty, because the last index went back to 0.
  EXPECT_EQ(Insert(forum, "again"), 1u);
  // An item without a count (a damaged counter) never drives it below zero.
  forum.Number("Message Count", 0);
  EXPECT_EQ(forum.RemoveMessage(1), 1);
  EXPECT_EQ(forum.Number("Message Count"), 0);
}

// While a TMail has the item open, removal returns 0 and the count stays; after Close the same
// call succeeds.
TEST_F(ForumItemsTest, AnOpenItemCannotBeRemoved) {
  TForum forum;
  CreateForum(forum);
  Insert(forum, "held");
  TMail held;
  ASSERT_EQ(forum.OpenMessage(1, &held), 1);
  EXPECT_EQ(forum.RemoveMessage(1), 0);
  EXPECT_EQ(forum.Number("Message Count"), 1);
  held.Close();
  EXPECT_EQ(forum.RemoveMessage(1), 1);
}

// Adding item 3 changes the modification time of item 2, which gains a next neighbour, but not
// that of item 1.
TEST_F(ForumItemsTest, InsertTouchesThePreviousLastItem) {
  TForum forum;
  CreateForum(forum);
  Insert(forum, "one");
  Insert(forum, "two");
  // Resets the times after the first two inserts, since the second of them touches item 1 as well.
  AgeItems(forum, {1, 2});
  Insert(forum, "three");
  EXPECT_EQ(TouchedItems(forum, {1, 2}), (std::set<uint32_t>{2}));
}

TEST_F(ForumItemsTest, TheAnnouncementIsAnItemOutsideTheIndex) {
  {
    // The forum is declared before the announcement, so the announcement is destroyed first and
    // the file is released before it is opened again below.
    TForum forum;
    CreateForum(forum);
    Insert(forum, "message");
    TMail announcement;
    ASSERT_EQ(forum.OpenAnnouncement(&announcement), 1);
    EXPECT_STREQ(announcement.String("Name"), "Announcement");
    announcement.String("SUBJECT", "Welcome");
    announcement.Write("Read the rules.");
  }
  TForum forum;
  ASSERT_EQ(OpenForum(forum), 1);
  TMail announcement;
  ASSERT_EQ(forum.OpenAnnouncement(&announcement), 1);
  EXPECT_STREQ(announcement.String("SUBJECT"), "Welcome");
  EXPECT_EQ(BodyLines(announcement), std::vector<std::string>{"Read the rules."});
  // The announcement has neither a count nor an index record; both still describe the one ordinary
  // message.
  EXPECT_EQ(forum.Number("Message Count"), 1);
  EXPECT_EQ(Indexes(forum), std::vector<uint32_t>{1});
}

// Follows a nested forum through its life: copied in from another forum file, opened, listed,
// removed, and removed a second time.
TEST_F(ForumItemsTest, NestedObjectsAreCopiedInAndListed) {
  TForum forum;
  CreateForum(forum);
  TForum source;
  CreateForum(source, "Source");
  source.String("DESCRIPTION", "nested");
  Insert(source, "inner message");
  EXPECT_EQ(forum.InsertSubForum("Inner", source), 1);
  TForum nested;
  ASSERT_EQ(forum.OpenSubForum("Inner", &nested), 1);
  EXPECT_STREQ(nested.String("DESCRIPTION"), "nested");
  // The copy is named after the key given at insertion, not after its source file "Source".
  EXPECT_STREQ(nested.String("Name"), "Inner");
  EXPECT_EQ(Index(nested), (std::vector<IndexRecord>{{1, 0, "inner message"}}));
  // Closed before the removal below, since an open storage can block its own deletion.
  nested.Close();
  ASSERT_EQ(forum.OpenList("SUBFORUM LIST", 32), 1);
  char value[32];
  EXPECT_EQ(forum.ReadListItem("Inner", value, sizeof value), 1);
  forum.CloseList();
  // Must remove both the nested storage and its record in the list; the open and the list lookup
  // that follow check one each.
  EXPECT_EQ(forum.RemoveSubForum("Inner"), 1);
  EXPECT_EQ(forum.OpenSubForum("Inner", &nested), 0);
  nested.Close();
  ASSERT_EQ(forum.OpenList("SUBFORUM LIST", 32), 1);
  EXPECT_EQ(forum.ReadListItem("Inner", value, sizeof value), 0);
  forum.CloseList();
  EXPECT_EQ(forum.RemoveSubForum("Inner"), 0);
}

}  // namespace
}  // namespace forumtest
