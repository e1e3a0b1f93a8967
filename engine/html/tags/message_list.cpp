#include "engine/html/tags/message_list.h"

#include "engine/html/tags/order_tree.h"
#include "platform/text_case.h"

#include <unordered_map>

void ThreadOrder(TMessageList& list) {
  const int n = static_cast<int>(list.size());
  if (n < 2) return;
  // The entries behind the one at hand form a sequence that only grows by
  // insertions, so the order among them never changes. The first entry of a
  // thread place in it is either the message replied to or the reply to it
  // inserted last (each is inserted before all its siblings); comparing
  // their ranks finds it.
  TOrderTree order(n);
  std::unordered_map<uint32_t, int> entry_of_number;
  std::unordered_map<uint32_t, int> first_reply_to;
  order.InsertFront(n - 1);
  entry_of_number[list[static_cast<size_t>(n - 1)].number] = n - 1;
  if (list[static_cast<size_t>(n - 1)].link_id) first_reply_to[list[static_cast<size_t>(n - 1)].link_id] = n - 1;
  for (int i = n - 2; i >= 0; --i) {
    const MessageListEntry& entry = list[static_cast<size_t>(i)];
    int place = -1;
    if (entry.link_id != 0) {
      const auto sibling = first_reply_to.find(entry.link_id);
      const auto parent = entry_of_number.find(entry.link_id);
      if (sibling != first_reply_to.end()) place = sibling->second;
      if (parent != entry_of_number.end() && (place < 0 || order.Rank(parent->second) < order.Rank(place))) {
        place = parent->second;
      }
    }
    if (place < 0) {
      order.InsertFront(i);
    } else {
      order.InsertBefore(i, place);
    }
    entry_of_number.emplace(entry.number, i);
    if (entry.link_id != 0) first_reply_to[entry.link_id] = i;
  }
  TMessageList ordered;
  ordered.reserve(list.size());
  for (int index : order.InOrder()) ordered.push_back(std::move(list[static_cast<size_t>(index)]));
  list = std::move(ordered);
}

int32_t FindMessageByNumber(const TMessageList& list, uint32_t number) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].number == number) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t FindFirstReply(const TMessageList& list, uint32_t number) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].link_id == number) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t FindMessageBySubject(const TMessageList& list, const char* subject) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (platform::EqualsNoCase(list[i].subject.c_str(), subject)) return static_cast<int32_t>(i);
  }
  return -1;
}
