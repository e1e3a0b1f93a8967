// The item index "MESSAGE LIST" and the upgrade of version 1 and 2 files.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/store/content/record_layout.h"
#include "engine/store/content/record_message_index.h"
#include "engine/store/content/record_stream.h"
#include "platform/cfb/cfb.h"
#include "tests/support/temp_dir.h"

namespace {

class MessageIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(object_.Open(dir_.File("f.ztd").c_str(), 2, 0x1000, 0x10), 1);
    ASSERT_EQ(index_.Open(object_.Interface(), "MESSAGE LIST", 2, 0x1000, 0x10), 1);
  }
  std::vector<std::string> Entries() {
    std::vector<std::string> out;
    EXPECT_EQ(StartMessageSearch(index_), 1);
    uint32_t item = 0, link = 0;
    char subject[128];
    while (ReadNextMessageInfo(index_, &item, &link, subject, sizeof subject)) {
      out.push_back(std::to_string(item) + ":" + std::to_string(link) + " " + subject);
    }
    EXPECT_EQ(item, 0u);
    return out;
  }
  qvtest::TempDir dir_;
  TStorage object_;
  TStream index_;
};

TEST_F(MessageIndexTest, RecordsCarryIndexLinkAndSubject) {
  ASSERT_EQ(WriteMessageInfo(index_, 12, 7, "Re: hello"), 1);
  ASSERT_EQ(WriteMessageInfo(index_, 13, 0, "News"), 1);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"12:7 Re: hello", "13:0 News"}));
  char value[128];
  ASSERT_EQ(FindRecord(index_, "12:7", value, sizeof value, 128, RecordMatch::kWholeKey), 1);
  EXPECT_STREQ(value, "Re: hello");
}

TEST_F(MessageIndexTest, ChangeKeepsThePlaceAndWriteWithANewLinkAppends) {
  WriteMessageInfo(index_, 3, 0, "three");
  WriteMessageInfo(index_, 4, 3, "four");
  WriteMessageInfo(index_, 5, 0, "five");
  ASSERT_EQ(ChangeMessageInfo(index_, 4, 9, "four again"), 1);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"3:0 three", "4:9 four again", "5:0 five"}));
  ASSERT_EQ(WriteMessageInfo(index_, 4, 1, "another four"), 1);
  EXPECT_EQ(Entries().back(), "4:1 another four");
  ASSERT_EQ(WriteMessageInfo(index_, 4, 9, "same key"), 1);  // exact key: in place
  EXPECT_EQ(Entries()[1], "4:9 same key");
  ASSERT_EQ(RemoveMessageInfo(index_, 4), 1);  // the first record of item 4
  EXPECT_EQ(Entries(), (std::vector<std::string>{"3:0 three", "5:0 five", "4:1 another four"}));
  EXPECT_EQ(RemoveMessageInfo(index_, 44), 0);
}

TEST_F(MessageIndexTest, ANewItemsRecordIsWhatAWriteWouldMakeWithoutTheScan) {
  // The same run of a forum's index changes on two streams: new items go to
  // one by AppendMessageInfo and to the other by WriteMessageInfo; removals
  // (of the oldest, of the newest, whose index the next item takes again),
  // relinks and renames go to both. The bytes must stay equal.
  TStream reference(object_.Interface(), "REFERENCE", 2, 0x1000, 0x10);
  std::vector<uint32_t> items;  // in record order
  uint32_t last = 0;
  std::mt19937 random(99);
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    const int action = static_cast<int>(random() % 8);
    const std::string subject = "subject " + std::to_string(step);
    if (action <= 3 || items.empty()) {
      const uint32_t item = last + 1;
      const uint32_t link = random() % 3 ? 0 : random() % (item + 1);
      ASSERT_EQ(AppendMessageInfo(index_, item, link, subject.c_str()), 1);
      ASSERT_EQ(WriteMessageInfo(reference, item, link, subject.c_str()), 1);
      items.push_back(item);
      last = item;
    } else if (action <= 5) {
      const bool newest = action == 5;
      const uint32_t item = newest ? items.back() : items.front();
      ASSERT_EQ(RemoveMessageInfo(index_, item), 1);
      ASSERT_EQ(RemoveMessageInfo(reference, item), 1);
      items.erase(newest ? items.end() - 1 : items.begin());
      if (newest) last = items.empty() ? 0 : items.back();
    } else {
      const uint32_t item = items[random() % items.size()];
      const uint32_t link = random() % 5;
      if (action == 6) {
        ASSERT_EQ(ChangeMessageInfo(index_, item, link, subject.c_str()), 1);
        ASSERT_EQ(ChangeMessageInfo(reference, item, link, subject.c_str()), 1);
      } else {
        // A rename writes the item's record with the link id it carries.
        char value[128];
        StartMessageSearch(index_);
        uint32_t found = 0, found_link = 0;
        do {
          ASSERT_EQ(ReadNextMessageInfo(index_, &found, &found_link, value, sizeof value), 1);
        } while (found != item);
        ASSERT_EQ(WriteMessageInfo(index_, item, found_link, subject.c_str()), 1);
        ASSERT_EQ(WriteMessageInfo(reference, item, found_link, subject.c_str()), 1);
      }
    }
    ASSERT_EQ(index_.Size(), reference.Size());
    ASSERT_EQ(index_.Position(), reference.Position());
  }
  std::string appended(index_.Size(), '\0'), written(reference.Size(), '\0');
  index_.Seek(0, 0);
  reference.Seek(0, 0);
  ASSERT_EQ(index_.Read(appended.data(), static_cast<int>(appended.size())), static_cast<int>(appended.size()));
  ASSERT_EQ(reference.Read(written.data(), static_cast<int>(written.size())), static_cast<int>(written.size()));
  EXPECT_TRUE(appended == written);
  EXPECT_GT(items.size(), 100u);
}

TEST_F(MessageIndexTest, ANewItemsRecordIsLookedForWhenTheLastRecordIsNotBelowIt) {
  // Records out of the usual order (from another writer): the last record's
  // index is not below the new one, so the record is written as
  // WriteMessageInfo writes it, in place when its key is there.
  WriteMessageInfo(index_, 1, 0, "one");
  WriteMessageInfo(index_, 5, 0, "five");
  WriteMessageInfo(index_, 2, 0, "two");
  ASSERT_EQ(AppendMessageInfo(index_, 2, 0, "two again"), 1);
  ASSERT_EQ(AppendMessageInfo(index_, 2, 1, "two, linked"), 1);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"1:0 one", "5:0 five", "2:0 two again", "2:1 two, linked"}));
  ASSERT_EQ(AppendMessageInfo(index_, 6, 2, "six"), 1);
  EXPECT_EQ(Entries().back(), "6:2 six");
  index_.Close();
  EXPECT_EQ(AppendMessageInfo(index_, 7, 0, "closed"), 0);
}

// Builds a version 1 object: INFO with the given numbers, items with a link
// id and subject.
void MakeVersion1(TStorage& object, const std::map<std::string, int32_t>& numbers,
                  const std::map<uint32_t, std::pair<int32_t, std::string>>& items) {
  TStream info(object.Interface(), "INFO", 2, 0x1000, 0x10);
  char text[12];
  for (const auto& [key, value] : numbers) {
    FormatRecordNumber(value, text);
    WriteRecord(info, key.c_str(), text, -1, 128, RecordMatch::kWildcard);
  }
  for (const auto& [index, values] : items) {
    TStorage item(object.Interface(), std::to_string(index).c_str(), 2, 0x1000, 0x10);
    TStream item_info(item.Interface(), "INFO", 2, 0x1000, 0x10);
    TStream content(item.Interface(), "CONTENT", 2, 0x1000, 0x10);
    FormatRecordNumber(values.first, text);
    WriteRecord(item_info, "LINK ID", text, -1, 128, RecordMatch::kWholeKey);
    WriteRecord(item_info, "SUBJECT", values.second.c_str(), -1, 128, RecordMatch::kWholeKey);
  }
}

// An item as the object class opens it (its INFO and CONTENT, read-write):
// true with its "LINK ID" and "SUBJECT" when it opens.
bool ReadItem(TStorage& object, uint32_t index, uint32_t* link_id, std::string* subject) {
  TStorage item;
  if (!item.Open(object.Interface(), std::to_string(index).c_str(), 2, 0, 0x10)) return false;
  TStream info(item.Interface(), "INFO", 2, 0, 0x10);
  TStream content(item.Interface(), "CONTENT", 2, 0, 0x10);
  if (!info.IsOpen() || !content.IsOpen()) return false;
  char value[128];
  FindRecord(info, "LINK ID", value, sizeof value, 128, RecordMatch::kWholeKey);
  *link_id = static_cast<uint32_t>(ParseRecordNumber(value));
  FindRecord(info, "SUBJECT", value, sizeof value, 128, RecordMatch::kWholeKey);
  *subject = value;
  return true;
}

// The object's numbers as the object class would give them: INFO, then the defaults.
MessageIndexUpgrade Access(TStorage& object, std::map<std::string, int32_t>* written) {
  MessageIndexUpgrade access;
  access.read_number = [&object](const char* key) -> int32_t {
    TStream info(object.Interface(), "INFO", 2, 0, 0x10);
    char value[128];
    if (FindRecord(info, key, value, sizeof value, 128, RecordMatch::kWildcard)) return ParseRecordNumber(value);
    return std::string(key) == record_layout::kFirstMessageIndex ? record_layout::kFirstMessageIndexDefault : 0;
  };
  access.write_number = [written](const char* key, int32_t value) {
    (*written)[key] = value;
    return 1;
  };
  access.read_item = [&object](uint32_t item, uint32_t* link, std::string* subject) {
    return ReadItem(object, item, link, subject);
  };
  return access;
}

TEST(UpgradeTest, VersionOneFilesGetAnIndexOfTheItemsThatOpen) {
  struct Case {
    const char* what;
    std::map<std::string, int32_t> numbers;
    std::map<uint32_t, std::pair<int32_t, std::string>> items;
    std::vector<std::string> index;
    int32_t count;
  } cases[] = {
      {"items 1 and 3 of 1 to 3",
       {{"First Message Index", 1}, {"Last Message Index", 3}},
       {{1, {0, "first"}}, {3, {1, "Re: first"}}},
       {"1:0 first", "3:1 Re: first"},
       3},
      {"no items and no counters", {}, {}, {}, 0},
      {"a range that starts later", {{"First Message Index", 5}, {"Last Message Index", 6}}, {{6, {5, "six"}}},
       {"6:5 six"}, 2},
      {"items outside the range", {{"First Message Index", 3}, {"Last Message Index", 9}},
       {{2, {0, "before"}}, {4, {0, "four"}}, {12, {4, "Re: four"}}, {9, {4, "nine"}}},
       {"4:0 four", "9:4 nine"}, 7},
      // A damaged last index of -1 reads as 4294967295: the walk stays
      // within the items there are instead of trying every number.
      {"a last index of -1", {{"First Message Index", 1}, {"Last Message Index", -1}},
       {{1, {0, "one"}}, {100000, {1, "far"}}},
       {"1:0 one", "100000:1 far"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvtest::TempDir dir;
    TStorage object(dir.File("old.ztd").c_str(), 2, 0x1000, 0x10);
    MakeVersion1(object, c.numbers, c.items);
    {
      // A stale index of an older version is replaced.
      TStream stale(object.Interface(), "MESSAGE LIST", 2, 0x1000, 0x10);
      WriteMessageInfo(stale, 99, 0, "stale");
    }
    std::map<std::string, int32_t> written;
    ASSERT_EQ(UpgradeMessageIndex(object, Access(object, &written)), 1);
    EXPECT_EQ(written["Version"], 3);
    EXPECT_EQ(written["Message Count"], c.count);
    TStream index(object.Interface(), "MESSAGE LIST", 2, 0, 0x10);
    ASSERT_TRUE(index.IsOpen());
    std::vector<std::string> entries;
    uint32_t item = 0, link = 0;
    char subject[128];
    while (ReadNextMessageInfo(index, &item, &link, subject, sizeof subject)) {
      entries.push_back(std::to_string(item) + ":" + std::to_string(link) + " " + subject);
    }
    EXPECT_EQ(entries, c.index);
  }
}

TEST(UpgradeTest, AnIndexThatCannotBeCreatedFailsTheUpgrade) {
  qvtest::TempDir dir;
  TStorage object(dir.File("old.ztd").c_str(), 2, 0x1000, 0x10);
  TStream open_index(object.Interface(), "MESSAGE LIST", 2, 0x1000, 0x10);  // held open: cannot be replaced
  std::map<std::string, int32_t> written;
  EXPECT_EQ(UpgradeMessageIndex(object, Access(object, &written)), 0);
  EXPECT_TRUE(written.empty());
}

}  // namespace
