// A forum's mailing list through the exported functions, checked against a
// plain model of the list: additions find an address through the object's
// memory index of the list, which must agree with the records at every step.
#include <brontel/content.h>
#include <brontel/storage.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

constexpr int32_t kRecordSize = 256;

using Entries = std::vector<std::pair<std::string, std::string>>;  // address, name in record order

bool SameAddress(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

Entries::iterator Find(Entries& entries, const std::string& address) {
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (SameAddress(it->first, address)) return it;
  }
  return entries.end();
}

class MailingListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    forum_ = _CreateForum("Talk", (dir_.path() + "/").c_str());
    ASSERT_NE(forum_, nullptr);
  }
  void TearDown() override { _CloseForum(forum_); }

  Entries Records() {
    Entries entries;
    TListItemSearcher* search = _StartMailingListSearch(forum_);
    for (TMailingListRecord found = _FindFirstMailingList(search); found.address != nullptr;
         found = _FindNextMailingList(search)) {
      entries.emplace_back(found.address, found.name);
    }
    _EndMailingListSearch(search);
    return entries;
  }

  // A stream of the forum opened apart from its current list, as code that
  // works on the file directly would.
  void WithRawList(const std::function<void(TStream&)>& work) {
    TStream raw;
    ASSERT_EQ(raw.Open(forum_->Storage().Interface(), "MAILING LIST", 2, 0, 0x10), 1);
    work(raw);
    raw.Close();
  }

  qvtest::TempDir dir_;
  TForum* forum_ = nullptr;
};

TEST_F(MailingListTest, EveryCallAgreesWithTheRecordsThroughAddsRemovesAndRenames) {
  Entries model;
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  for (int step = 0; step < 400; ++step) {
    std::string address = "user" + std::to_string(next(24)) + "@example.org";
    if (next(2) == 0) address[0] = 'U';  // the same address in other case
    const std::string name = "Name " + std::to_string(step);
    SCOPED_TRACE("step " + std::to_string(step) + " " + address);
    switch (next(5)) {
      case 0:
      case 1: {
        ASSERT_EQ(_AddMailingList(address.c_str(), name.c_str(), forum_), 1);
        auto it = Find(model, address);
        if (it == model.end()) {
          model.emplace_back(address, name);
        } else {
          *it = {address, name};
        }
        break;
      }
      case 2: {
        const bool absent = Find(model, address) == model.end();
        EXPECT_EQ(_RenameMailingList(address.c_str(), name.c_str(), forum_), absent ? 1 : 0);
        if (absent) model.emplace_back(address, name);
        break;
      }
      case 3: {
        EXPECT_EQ(_RemoveMailingList(address.c_str(), forum_), 1);
        auto it = Find(model, address);
        if (it != model.end()) model.erase(it);
        break;
      }
      default: {
        auto it = Find(model, address);
        EXPECT_EQ(_FindMailingList(address.c_str(), forum_), it == model.end() ? 0 : 1);
        EXPECT_EQ(std::string(_GetMailingListName(address.c_str(), forum_)), it == model.end() ? "" : it->second);
        break;
      }
    }
    if (step % 50 == 49) {
      ASSERT_EQ(Records(), model);
    }
  }
  EXPECT_EQ(Records(), model);
}

TEST_F(MailingListTest, ChangesMadeToTheListOutsideItsCallsAreSeen) {
  ASSERT_EQ(_AddMailingList("ann@example.org", "Ann", forum_), 1);
  ASSERT_EQ(_AddMailingList("bob@example.org", "Bob", forum_), 1);
  // A key rewritten in place (the length stays), through the object.
  WithRawList([&](TStream& raw) {
    EXPECT_EQ(forum_->ChangeListItem(raw, "ann@example.org", "cy@example.org", "Cy", -1, kRecordSize), 1);
  });
  EXPECT_EQ(_FindMailingList("ann@example.org", forum_), 0);
  EXPECT_STREQ(_GetMailingListName("cy@example.org", forum_), "Cy");
  // A record appended by other code.
  WithRawList([&](TStream& raw) {
    raw.Seek(0, 2);
    std::string record(kRecordSize, '\0');
    record.replace(0, 15, "dee@example.org");
    EXPECT_EQ(raw.Write(record.data(), kRecordSize), kRecordSize);
  });
  EXPECT_EQ(_FindMailingList("DEE@example.org", forum_), 1);
  ASSERT_EQ(_AddMailingList("dee@example.org", "Dee", forum_), 1);
  EXPECT_EQ(Records(), (Entries{{"cy@example.org", "Cy"}, {"bob@example.org", "Bob"}, {"dee@example.org", "Dee"}}));
  // A list made anew.
  ASSERT_EQ(forum_->CreateList("MAILING LIST", kRecordSize), 1);
  forum_->CloseList();
  EXPECT_EQ(_FindMailingList("bob@example.org", forum_), 0);
  ASSERT_EQ(_AddMailingList("bob@example.org", "Bob", forum_), 1);
  EXPECT_EQ(Records(), (Entries{{"bob@example.org", "Bob"}}));
}

TEST_F(MailingListTest, AListCutShortInARecordIsReadAsBefore) {
  ASSERT_EQ(_AddMailingList("ann@example.org", "Ann", forum_), 1);
  WithRawList([](TStream& raw) {
    raw.Seek(0, 2);
    EXPECT_EQ(raw.Write("partial", 7), 7);
  });
  EXPECT_EQ(_FindMailingList("ann@example.org", forum_), 1);
  ASSERT_EQ(_AddMailingList("ann@example.org", "Ann Lee", forum_), 1);
  EXPECT_STREQ(_GetMailingListName("ann@example.org", forum_), "Ann Lee");
  // A new address goes after the partial record, so the records read from
  // the start see it behind the partial bytes, as the format has it.
  ASSERT_EQ(_AddMailingList("bob@example.org", "Bob", forum_), 1);
  EXPECT_EQ(_FindMailingList("bob@example.org", forum_), 0);
  EXPECT_EQ(Records(), (Entries{{"ann@example.org", "Ann Lee"}, {"partialbob@example.org", "Bob"}}));
}

}  // namespace
