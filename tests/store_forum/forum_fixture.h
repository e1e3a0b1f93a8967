// A data folder of its own per test, with helpers that make forums and
// temporary items the way the engine's callers do.
#pragma once

#include <brontel/forum.h>
#include <brontel/mail.h>
#include <brontel/storage.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace forumtest {

inline constexpr int32_t kReadWrite = 0x2;
inline constexpr int32_t kCreate = 0x1000;
inline constexpr int32_t kExclusive = 0x10;
inline constexpr int32_t kDeleteOnRelease = 0x4000000;

// One record of an object's item index.
struct IndexRecord {
  uint32_t index;
  uint32_t link_id;
  std::string subject;
  bool operator==(const IndexRecord&) const = default;
};

class ForumTest : public ::testing::Test {
 protected:
  // The data folder, ending in "/".
  std::string Folder() const { return folder_.path() + "/"; }
  std::string PathOf(const std::string& name, const char* extension = ".ztd") const {
    return Folder() + name + extension;
  }

  // A new forum file "name" opened in forum (which must be closed).
  void CreateForum(TForum& forum, const char* name = "Talk") {
    ASSERT_EQ(forum.Open(name, Folder().c_str(), kReadWrite, kCreate, kExclusive), 1);
  }
  int32_t OpenForum(TForum& forum, const char* name = "Talk") {
    return forum.Open(name, Folder().c_str(), kReadWrite, 0, kExclusive);
  }

  // A temporary item with a subject, a link id and a body.
  static std::unique_ptr<TMail> NewItem(const std::string& subject, uint32_t link_id = 0,
                                        const std::string& body = "") {
    auto item = std::make_unique<TMail>();
    EXPECT_EQ(item->OpenTemporary(kDeleteOnRelease), 1);
    item->String("SUBJECT", subject.c_str());
    if (link_id != 0) item->Number("LINK ID", static_cast<int32_t>(link_id));
    if (!body.empty()) item->Write(body.c_str());
    return item;
  }

  // Inserts a temporary item and returns the forum's result.
  static uint32_t Insert(TForum& forum, const std::string& subject, uint32_t link_id = 0,
                         const std::string& body = "") {
    auto item = NewItem(subject, link_id, body);
    return forum.InsertMessage(*item);
  }

  // The whole item index, read from its start.
  static std::vector<IndexRecord> Index(TForum& forum) {
    std::vector<IndexRecord> records;
    forum.StartMessageSearch();
    IndexRecord record{};
    char subject[128];
    while (forum.ReadNextMessageInfo(&record.index, &record.link_id, subject, sizeof subject)) {
      record.subject = subject;
      records.push_back(record);
    }
    forum.EndMessageSearch();
    return records;
  }

  // The indexes of the item index, in order.
  static std::vector<uint32_t> Indexes(TForum& forum) {
    std::vector<uint32_t> indexes;
    for (const IndexRecord& record : Index(forum)) indexes.push_back(record.index);
    return indexes;
  }

  // Gives every item an old modification time (kOldTime), so a touch shows.
  static constexpr int32_t kOldTime = 978307200;  // 2001-01-01 00:00:00
  static void AgeItems(TForum& forum, const std::vector<uint32_t>& items) {
    const TTime old = TimeToFileTime(kOldTime);
    for (uint32_t index : items) {
      TStorage item;
      ASSERT_EQ(item.Open(forum.Storage().Interface(), std::to_string(index).c_str(), kReadWrite, 0, kExclusive), 1);
      item.SetTimes(nullptr, nullptr, &old);
    }
  }
  // The items among items whose modification time is no longer kOldTime.
  static std::set<uint32_t> TouchedItems(TForum& forum, const std::vector<uint32_t>& items) {
    std::set<uint32_t> touched;
    for (uint32_t index : items) {
      TTime modified;
      if (forum.GetMessageTimes(index, &modified, nullptr, nullptr) && FileTimeToTime(modified) != kOldTime) {
        touched.insert(index);
      }
    }
    return touched;
  }

  // Whether the item sub-storage index exists (it opens).
  static bool HasItem(TForum& forum, uint32_t index) {
    TMail item;
    return forum.OpenMessage(index, &item) == 1;
  }

  // The body of an item, read line by line with ReadLine.
  static std::vector<std::string> BodyLines(TMail& item) {
    std::vector<std::string> lines;
    item.Seek(0);
    char line[512];
    while (item.ReadLine(line, sizeof line) >= 0) lines.emplace_back(line);
    return lines;
  }

  qvtest::TempDir folder_;
};

}  // namespace forumtest
