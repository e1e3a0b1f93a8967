// Opening, creating and upgrading forum files, and the object's values.
#include <brontel/storage.h>

#include <string>

#include "tests/store_forum/forum_fixture.h"

namespace forumtest {
namespace {

using ForumOpenTest = ForumTest;

// Reads the values of a forum nobody has set anything on, and tells defaults apart from what is
// really in the file.
TEST_F(ForumOpenTest, NewForumHasTheDefaultsOfAnEmptyObject) {
  TForum forum;
  CreateForum(forum, "Message forum");
  EXPECT_EQ(forum.Number("Version"), 3);
  // First 1 and last 0 describe an empty range, so the first insert gets index 1.
  EXPECT_EQ(forum.Number("First Message Index"), 1);
  EXPECT_EQ(forum.Number("Last Message Index"), 0);
  EXPECT_EQ(forum.Number("Message Count"), 0);
  EXPECT_EQ(forum.Number("Max Message Count"), 16);
  EXPECT_STREQ(forum.String("HTML Filename"), "index.htm");
  EXPECT_STREQ(forum.String("Name"), "Message forum");
  EXPECT_STREQ(forum.Extension(), ".ztd");
  EXPECT_TRUE(Index(forum).empty());
  char stored[128];
  // ReadInfo looks at the stored records, without the defaults that String and Number fall back
  // on. The version is therefore really in the file, while the name is not.
  EXPECT_EQ(forum.ReadInfo("Version", stored, sizeof stored), 1);
  EXPECT_STREQ(stored, "3");
  EXPECT_EQ(forum.ReadInfo("Name", stored, sizeof stored), 0) << "the name is never written";
  forum.String("HTML Filename Prefix", "qv_msg");
  // The default file name is built on each read from the prefix, "qv_msg" + "index.htm".
  EXPECT_STREQ(forum.String("HTML Filename"), "qv_msgindex.htm");
}

// Writes values of several types, closes the forum, and reads them back from the file, partly with
// keys in another case.
TEST_F(ForumOpenTest, ValuesSurviveReopeningAndAnEmptyTextReplacesTheDefault) {
  {
    TForum forum;
    CreateForum(forum);
    EXPECT_EQ(forum.Number("Max Message Count", 40), 1);
    EXPECT_EQ(forum.String("DESCRIPTION", "General topics"), 1);
    // Stored empty text differs from no value: after reopening, the result is "" and not
    // "index.htm".
    EXPECT_EQ(forum.String("HTML Filename", ""), 1);
    EXPECT_EQ(forum.Integer("Sent", 1), 1);
    EXPECT_EQ(forum.DateTime("Last Update", 36526.5), 1);  // 2000-01-01 12:00
  }
  TForum forum;
  ASSERT_EQ(OpenForum(forum), 1);
  EXPECT_EQ(forum.Number("max message count"), 40);
  EXPECT_STREQ(forum.String("Description"), "General topics");
  EXPECT_STREQ(forum.String("HTML Filename"), "");
  EXPECT_EQ(forum.Integer("SENT"), 1);
  EXPECT_DOUBLE_EQ(forum.DateTime("Last Update"), 36526.5);
  // The day number converts to seconds since 1970: 36526 - 25569 = 10957 days, times 86400 is
  // 946684800, plus 43200 for the half day gives 946728000.
  EXPECT_EQ(forum.Number("Last Update"), 946728000);
  EXPECT_EQ(FileTimeToTime(forum.Time("Last Update")), 946728000);
  forum.Number("Negative", -12);
  EXPECT_EQ(forum.Number("Negative"), -12);
  char stored[128];
  forum.ReadInfo("Negative", stored, sizeof stored);
  // Numbers are stored as decimal text, sign included.
  EXPECT_STREQ(stored, "-12");
}

// A key and value, with the form a forum must turn the value into.
struct DirectoryCase {
  const char* key;
  const char* value;
  const char* object_value;  // as the object keeps and stores it
};

class DirectoryRuleTest : public ForumTest, public ::testing::WithParamInterface<DirectoryCase> {};

// Checks the forum's value both through the object and in the file, then gives the same pair to an
// item, which must leave it alone.
TEST_P(DirectoryRuleTest, ObjectsAppendASeparatorItemsStoreTheValueAsGiven) {
  const DirectoryCase& c = GetParam();
  TForum forum;
  CreateForum(forum);
  EXPECT_EQ(forum.String(c.key, c.value), 1);
  EXPECT_STREQ(forum.String(c.key), c.object_value);
  char stored[128];
  forum.ReadInfo(c.key, stored, sizeof stored);
  EXPECT_STREQ(stored, c.object_value);

  auto item = NewItem("any");
  item->String(c.key, c.value);
  EXPECT_STREQ(item->String(c.key), c.value);
}

// The separator follows the style of the value: "/home/site" gets a slash, "C:\site" and the plain
// "x" a backslash. One already there is not doubled, and an empty value stays empty. The rule
// needs "directory" as a word set off by spaces or the ends of the key, in either case, so
// "Datadirectory" and "Data-Directory" do not count.
INSTANTIATE_TEST_SUITE_P(Keys, DirectoryRuleTest,
                         ::testing::Values(DirectoryCase{"Data Directory", "C:\\site", "C:\\site\\"},
                                           DirectoryCase{"Data Directory", "/home/site", "/home/site/"},
                                           DirectoryCase{"Data Directory", "/home/site/", "/home/site/"},
                                           DirectoryCase{"Data Directory", "C:\\site\\", "C:\\site\\"},
                                           DirectoryCase{"directory of pages", "x", "x\\"},
                                           DirectoryCase{"Data Directory", "", ""},
                                           DirectoryCase{"Datadirectory", "x", "x"},
                                           DirectoryCase{"Data-Directory", "x", "x"}));

// A directory value that would pass 259 characters with its separator is
// refused before anything is kept or written; one that fits is kept whole.
TEST_F(ForumOpenTest, DirectoryValueTooLongForItsSeparatorIsRefused) {
  TForum forum;
  CreateForum(forum);
  // 258 + 1 separator = 259 just fits; 259 + 1 = 260 does not.
  const std::string fits(258, 'd'), too_long(259, 'd');
  EXPECT_GE(forum.SetString("Data Directory", fits.c_str()), 0);
  EXPECT_EQ(std::string(forum.String("Data Directory")), fits + "\\");
  EXPECT_EQ(forum.String("Data Directory", too_long.c_str()), -1);
  // The refused value leaves the earlier one in place.
  EXPECT_EQ(std::string(forum.String("Data Directory")), fits + "\\");
  char stored[128];
  // Even the value that fits is kept in the object alone; no record for it is found in the file.
  EXPECT_EQ(forum.ReadInfo("Data Directory", stored, sizeof stored), 0) << "nothing written";
}

// A second open of the same file returns 0 until the first forum is closed.
TEST_F(ForumOpenTest, AFileIsHeldExclusivelyWhileOpen) {
  TForum first;
  CreateForum(first);
  TForum second;
  EXPECT_EQ(OpenForum(second), 0);
  first.Close();
  TForum third;
  EXPECT_EQ(OpenForum(third), 1);
}

TEST_F(ForumOpenTest, OpenFailsForMissingFilesUnsafeNamesAndFilesWithoutInfo) {
  TForum missing;
  EXPECT_EQ(OpenForum(missing, "Nowhere"), 0);
  TForum outside;
  // The create flag does not help: a name that leaves the folder is refused before a file could be
  // made there.
  EXPECT_EQ(outside.Open("../Talk", Folder().c_str(), kReadWrite, kCreate, kExclusive), 0);
  {
    // Closed at the end of the block, because the storage below opens the same file exclusively.
    TForum forum;
    CreateForum(forum);
    EXPECT_EQ(Insert(forum, "kept"), 1u);
  }
  {
    TStorage file;
    ASSERT_EQ(file.Open(PathOf("Talk").c_str(), kReadWrite, 0, kExclusive), 1);
    // Leaves a valid compound file that lacks the stream holding the forum's values.
    ASSERT_EQ(file.DeleteElement("INFO"), 1);
  }
  TForum without_info;
  EXPECT_EQ(OpenForum(without_info), 0);
  without_info.Close();
  // Nothing was written into the damaged file: it still has no "INFO".
  TStorage file;
  ASSERT_EQ(file.Open(PathOf("Talk").c_str(), kReadWrite, 0, kExclusive), 1);
  TStream info;
  // Opening without the create flag returns 0 if the stream is absent, so this shows that the
  // failed open did not add one.
  EXPECT_EQ(info.Open(file.Interface(), "INFO", kReadWrite, 0, kExclusive), 0);
}

// Both older version numbers must lead to the same rebuild. Each pass creates the forum file anew,
// so the second does not see the first one's items.
TEST_F(ForumOpenTest, OpeningAnOlderVersionRebuildsTheIndexFromTheItems) {
  for (int32_t version : {1, 2}) {
    SCOPED_TRACE(version);
    {
      TForum forum;
      CreateForum(forum);
      Insert(forum, "one");
      Insert(forum, "two", 1);
      Insert(forum, "three");
      TStorage& file = forum.Storage();
      // Deleting the storage directly goes around RemoveMessage, so the index record and the
      // counters still speak of item 2.
      ASSERT_EQ(file.DeleteElement("2"), 1);  // a gap, and a stale index record for it
      forum.Number("Version", version);
    }
    TForum forum;
    // Opening is what triggers the rebuild; the checks below read its result.
    ASSERT_EQ(OpenForum(forum), 1);
    EXPECT_EQ(forum.Number("Version"), 3);
    // The count comes from the range, 3 - 1 + 1 = 3, although only two items still exist and get
    // index records.
    EXPECT_EQ(forum.Number("Message Count"), 3) << "every index of the range is counted";
    EXPECT_EQ(Index(forum), (std::vector<IndexRecord>{{1, 0, "one"}, {3, 0, "three"}}));
  }
}

}  // namespace
}  // namespace forumtest
