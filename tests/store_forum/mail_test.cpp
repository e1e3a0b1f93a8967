// Items: values with their defaults, the body and list streams.
#include <string>
#include <vector>

#include "tests/store_forum/forum_fixture.h"

namespace forumtest {
namespace {

using MailTest = ForumTest;

// Covers the values an item offers before anything is stored, and those that follow from the time
// it was given.
TEST_F(MailTest, ATemporaryItemHasNoNameAndTheTimeItWasGiven) {
  TMail item;
  ASSERT_EQ(item.OpenTemporary(kDeleteOnRelease), 1);
  EXPECT_STREQ(item.String("Name"), "");
  const TTime given(2024, 5, 6, 7, 8, 9);
  EXPECT_EQ(item.SetTime(given), 1);
  // SetTime sets creation and modification time alike, and both can be read as plain numbers of
  // seconds.
  EXPECT_EQ(item.Number("Creation time"), FileTimeToTime(given));
  EXPECT_EQ(item.Number("Last Modify Time"), FileTimeToTime(given));
  EXPECT_STREQ(item.String("Charset"), "iso-8859-1");
  EXPECT_STREQ(item.String("Document Type"), "text/plain");
  EXPECT_EQ(item.Number("LINK ID"), 0);
  // A stored value takes the place of the default, and is found under a key in different case.
  item.String("CHARSET", "utf-8");
  EXPECT_STREQ(item.String("Charset"), "utf-8");
  EXPECT_EQ(item.Close(), 1);
}

// The sender's name and address are worked out from FROM as long as no value of their own is
// stored.
TEST_F(MailTest, SenderDefaultsComeFromFromUnlessStored) {
  auto item = NewItem("x");
  item->String("FROM", "\"Lee, Ann\" <ann@example.org>");
  EXPECT_STREQ(item->String("From Name"), "Lee, Ann");
  EXPECT_STREQ(item->String("From Email Address"), "ann@example.org");
  item->String("From Name", "Annie");
  EXPECT_STREQ(item->String("From Name"), "Annie");
  // DefaultString passes over the stored "Annie" and still gives the name derived from FROM.
  EXPECT_STREQ(item->DefaultString("From Name"), "Lee, Ann");
}

// A body, the text written over its start, whether the rest is cut off, and what must remain.
struct BodyCase {
  const char* name;
  std::string old_body;
  std::string new_body;
  bool truncate;
  std::string result;
};

class BodyTest : public ForumTest, public ::testing::WithParamInterface<BodyCase> {};

// Inserts the old body, rewrites it through one opened item, then reads it through a second, so
// the result comes from the file.
TEST_P(BodyTest, RewritingABodyKeepsTheOldTailUnlessTruncated) {
  const BodyCase& c = GetParam();
  TForum forum;
  CreateForum(forum);
  ASSERT_EQ(Insert(forum, "s", 0, c.old_body), 1u);
  {
    TMail item;
    ASSERT_EQ(forum.OpenMessage(1, &item), 1);
    EXPECT_EQ(item.ContentSize(), static_cast<int32_t>(c.old_body.size()));
    // Puts the position at the start, so that the write replaces text instead of depending on
    // where opening left it.
    EXPECT_EQ(item.Seek(0), 0);
    EXPECT_EQ(item.Write(c.new_body.c_str()), static_cast<int32_t>(c.new_body.size()));
    if (c.truncate) {
      // Cuts the body at the current position, which is just behind the text written, so it has to
      // follow the write.
      EXPECT_EQ(item.ContentTruncate(), 1);
    }
  }
  TMail item;
  ASSERT_EQ(forum.OpenMessage(1, &item), 1);
  ASSERT_EQ(item.ContentSize(), static_cast<int32_t>(c.result.size()));
  std::string body(c.result.size(), '\0');
  // Asks for 10 bytes more than there are; the return value must be the number really read. With
  // an empty body that is 0.
  EXPECT_EQ(item.Read(body.data(), static_cast<int32_t>(body.size()) + 10), static_cast<int32_t>(body.size()));
  EXPECT_EQ(body, c.result);
}

// Ten digits over 30 characters leave ten digits and the last 20 old characters unless truncated.
// Writing empty text moves nothing, so truncating then empties the body.
INSTANTIATE_TEST_SUITE_P(Bodies, BodyTest,
                         ::testing::Values(BodyCase{"Truncated", std::string(30, 'o'), "0123456789", true,
                                                    "0123456789"},
                                           BodyCase{"NotTruncated", std::string(30, 'o'), "0123456789", false,
                                                    "0123456789" + std::string(20, 'o')},
                                           BodyCase{"Longer", "short", "a longer body", true, "a longer body"},
                                           BodyCase{"Emptied", "gone", "", true, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A CR LF pair ends a line and is not returned; the last line needs no break at all.
TEST_F(MailTest, ReadLineGivesLinesWithoutTheirBreaksThenMinusOne) {
  auto item = NewItem("x", 0, "ab\r\ncd");
  std::vector<std::string> lines = BodyLines(*item);
  EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cd"}));
  char line[8];
  item->Seek(0);
  // A buffer size of zero or below gives -1, the same as the end of the body, but does not move
  // the position: the next call still returns "ab", with length 2.
  EXPECT_EQ(item->ReadLine(line, 0), -1);  // no room: nothing read
  EXPECT_EQ(item->ReadLine(line, -5), -1);
  EXPECT_EQ(item->ReadLine(line, sizeof line), 2);
  EXPECT_EQ(item->ReadLine(line, sizeof line), 2);
  EXPECT_EQ(item->ReadLine(line, sizeof line), -1);
}

// One record stream read through the object's and the item's record
// operations: only objects give "*" its meaning.
struct FindCase {
  const char* key;
  const char* object_value;  // null: not found
  const char* item_value;
};

class FindTest : public ForumTest, public ::testing::WithParamInterface<FindCase> {};

// Writes identical records to a forum and an item, then looks up one key in both. A failed lookup
// must also leave an empty string in the buffer.
TEST_P(FindTest, ObjectsMatchAStarItemsOnlyWholeKeys) {
  const FindCase& c = GetParam();
  // "123:0" stands before "12:*" on purpose: a match that ignored the colon would find "many" when
  // asked for "12:*".
  const std::vector<std::pair<const char*, const char*>> records = {
      {"3:0", "three"}, {"4:3", "four"}, {"5:0", "five"}, {"123:0", "many"}, {"12:*", "star"}};
  TForum forum;
  CreateForum(forum);
  ASSERT_EQ(forum.CreateList("TEST LIST", 128), 1);
  auto item = NewItem("x");
  ASSERT_EQ(item->CreateList("TEST LIST", 128), 1);
  for (const auto& [key, value] : records) {
    ASSERT_EQ(forum.WriteListItem(key, value), 1);
    ASSERT_EQ(item->WriteListItem(key, value), 1);
  }
  char value[128];
  EXPECT_EQ(forum.ReadListItem(c.key, value, sizeof value), c.object_value != nullptr ? 1 : 0);
  EXPECT_STREQ(value, c.object_value != nullptr ? c.object_value : "");
  EXPECT_EQ(item->ReadListItem(c.key, value, sizeof value), c.item_value != nullptr ? 1 : 0);
  EXPECT_STREQ(value, c.item_value != nullptr ? c.item_value : "");
}

// For a forum, the star stands for any rest of the key, and the first match wins: "4:*" finds
// "4:3", and "*" alone finds "3:0". An item compares the star literally, so just the record really
// named "12:*" is found. Without a star, "4" matches nothing on either side.
INSTANTIATE_TEST_SUITE_P(Keys, FindTest,
                         ::testing::Values(FindCase{"4:*", "four", nullptr}, FindCase{"4:3", "four", "four"},
                                           FindCase{"12:*", "star", "star"}, FindCase{"123:*", "many", nullptr},
                                           FindCase{"*", "three", nullptr}, FindCase{"4", nullptr, nullptr},
                                           FindCase{"6:*", nullptr, nullptr}));

// Rewrites one record and removes another, then reads the whole list to check order and content.
TEST_F(MailTest, ListRecordsAreWrittenInPlaceAndRemovedClosingTheGap) {
  auto item = NewItem("x");
  ASSERT_EQ(item->OpenList("ATTACHMENT", 128), 0) << "an item has no attachment list until one is made";
  ASSERT_EQ(item->CreateList("ATTACHMENT", 128), 1);
  item->WriteListItem("a.gif", "image/gif");
  item->WriteListItem("b.txt", "text/plain");
  item->WriteListItem("c.zip", "application/zip");
  // The key equals "a.gif" apart from case, so the first record is overwritten, key and value
  // both, and no fourth one is added.
  item->WriteListItem("A.GIF", "image/png");
  // The record behind the removed one moves up: a, b, c becomes A, c, with no empty record between
  // them.
  item->RemoveListItem("b.txt");
  std::vector<std::pair<std::string, std::string>> read;
  // Opening the list again starts the reading at its first record.
  ASSERT_EQ(item->OpenList("ATTACHMENT", 128), 1);
  char key[128];
  char value[128];
  while (item->ReadNextListItem(key, sizeof key, value, sizeof value)) read.emplace_back(key, value);
  EXPECT_EQ(read,
            (std::vector<std::pair<std::string, std::string>>{{"A.GIF", "image/png"}, {"c.zip", "application/zip"}}));
}

// Stores a 200-character subject and reads it back through a newly opened item, which sees what
// the file holds.
TEST_F(MailTest, AValueLongerThanItsRecordIsCutInTheFile) {
  TForum forum;
  CreateForum(forum);
  const std::string subject(200, 's');
  ASSERT_EQ(Insert(forum, subject), 1u);
  TMail item;
  ASSERT_EQ(forum.OpenMessage(1, &item), 1);
  // A 128-byte record holds key and value with a terminator each: 128 - 7 for "SUBJECT" - 2 = 119
  // characters.
  EXPECT_EQ(std::string(item.String("SUBJECT")), std::string(119, 's'));
}

}  // namespace
}  // namespace forumtest
