// ThreadOrder against the entry-by-entry moves it stands for, on the worked
// example and on random lists.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/html/tags/message_list.h"

namespace {

// The moves one by one: each entry that replies goes just before the first
// entry behind it that replies to the same message or is that message.
void MoveByMove(TMessageList& list) {
  for (int i = static_cast<int>(list.size()) - 2; i >= 0; --i) {
    const MessageListEntry entry = list[static_cast<size_t>(i)];
    if (entry.link_id == 0) continue;
    for (size_t k = static_cast<size_t>(i) + 1; k < list.size(); ++k) {
      if (list[k].link_id == entry.link_id || list[k].number == entry.link_id) {
        list.erase(list.begin() + i);
        list.insert(list.begin() + static_cast<long>(k) - 1, entry);
        break;
      }
    }
  }
}

std::vector<uint32_t> Numbers(const TMessageList& list) {
  std::vector<uint32_t> numbers;
  for (const auto& entry : list) numbers.push_back(entry.number);
  return numbers;
}

TEST(ThreadOrder, PutsRepliesBeforeWhatTheyAnswer) {
  // Newest first: 5 and 3 reply to 1, 4 to 3.
  TMessageList list = {{5, 1, "e"}, {4, 3, "d"}, {3, 1, "c"}, {2, 0, "b"}, {1, 0, "a"}};
  ThreadOrder(list);
  EXPECT_EQ(Numbers(list), (std::vector<uint32_t>{2, 4, 5, 3, 1}));
  EXPECT_EQ(FindMessageByNumber(list, 3), 3);
  EXPECT_EQ(FindFirstReply(list, 1), 2);
  EXPECT_EQ(FindFirstReply(list, 2), -1);
  EXPECT_EQ(FindMessageBySubject(list, "D"), 1);
}

TEST(ThreadOrder, MatchesTheMovesOnRandomLists) {
  std::mt19937 random(22);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(random() % 40);
    TMessageList list;
    for (int number = n; number >= 1; --number) {
      // Links mostly to older messages, sometimes to newer or missing ones.
      uint32_t link = random() % 3 == 0 ? 0 : 1 + random() % static_cast<uint32_t>(n + 3);
      list.push_back({static_cast<uint32_t>(number), link, ""});
    }
    TMessageList expected = list;
    MoveByMove(expected);
    ThreadOrder(list);
    ASSERT_EQ(Numbers(list), Numbers(expected)) << "round " << round;
  }
}

}  // namespace
