// Items, the announcement and nested objects of an object.
#include <brontel/forum.h>
#include <brontel/mail.h>

#include "engine/store/content/content_item_name.h"
#include "engine/store/content/record_layout.h"
#include "engine/store/content/record_message_index.h"

namespace layout = record_layout;

int32_t TForum::OpenMessage(uint32_t index, TMail* item) {
  if (item == nullptr) return 0;
  return item->Open(storage_, ContentItemName(index).c_str(), kReadWrite, 0, kShareExclusive);
}

uint32_t TForum::InsertMessage(TMail& source) { return AppendMessage(source, false); }

// Creates the element and copies source into it. If either step fails, the element is closed and
// deleted again, so no partly copied item stays under that name.
int32_t TForum::CopyItemInto(const char* name, TMail& source) {
  TMail item;
  if (item.Open(storage_, name, kReadWrite, kCreate, kShareExclusive) && item.Copy(source)) return 1;
  item.Close();
  storage_.DeleteElement(name);
  return 0;
}

uint32_t TForum::AppendMessage(TMail& source, bool by_index_order) {
  // With 7 as the last index the new item gets 8. An empty object holds 0 there and starts at 1,
  // which leaves 0 free to mean failure.
  const uint32_t index = static_cast<uint32_t>(Number(layout::kLastMessageIndex)) + 1;
  // The copy comes first and the oldest item goes only after it, on
  // purpose: removing first would lose that item whenever the copy fails.
  if (!CopyItemInto(ContentItemName(index).c_str(), source)) return 0;
  const uint32_t link_id = static_cast<uint32_t>(source.Number(layout::kLinkId));
  // The index records stand in increasing index order, so the new one is
  // appended after the last without a scan (AppendMessageInfo), and that
  // last record is then the one before it.
  const uint32_t last = LastMessageInfoIndex(index_);
  // Taken before the append, so that ItemIndexChanged can see that exactly one record was added.
  const uint32_t index_size = index_.Size();
  AppendMessageInfo(index_, index, link_id, source.String(layout::kSubject));
  ItemIndexChanged(index_size);

  // Only an older item makes room: an empty object (with "Max Message
  // Count" 0) keeps the item just made.
  const int32_t count = Number(layout::kMessageCount);
  const uint32_t first = static_cast<uint32_t>(Number(layout::kFirstMessageIndex));
  // With a maximum of 3 and items 5, 6 and 7, the count is still 3 when item 8 has been copied, so
  // 5 is removed. The unsigned comparison makes a negative maximum a huge one, in effect no limit.
  if (count > 0 && static_cast<uint32_t>(count) >= static_cast<uint32_t>(Number(layout::kMaxMessageCount)) &&
      first != index) {
    RemoveMessage(first);
  }

  if (by_index_order) {
    // If the previous item was the one just removed for room, TouchElement finds no element and
    // does nothing.
    const int32_t previous = last != 0 && last < index ? static_cast<int32_t>(last) : GetPrevMessageIndex(index);
    if (previous >= 0) TouchElement(static_cast<uint32_t>(previous));
  } else {
    TouchElement(index - 1);
  }
  Number(layout::kLastMessageIndex, static_cast<int32_t>(index));
  // Read again rather than taken from count, because RemoveMessage may have lowered it: 3 became 2
  // and returns to 3.
  Number(layout::kMessageCount, Number(layout::kMessageCount) + 1);
  return index;
}

// Both neighbours are looked up before anything is deleted, since the index record that leads to
// them is removed further down.
int32_t TForum::RemoveMessage(uint32_t index) {
  const int32_t previous = GetPrevMessageIndex(index);
  const int32_t next = GetNextMessageIndex(index);
  if (index == 0 || !storage_.DeleteElement(ContentItemName(index).c_str())) return 0;
  if (previous >= 0) {
    TouchElement(static_cast<uint32_t>(previous));
  } else {
    // Removing 5 from 5, 6 and 7 makes 6 the first. Removing the only item leaves first 1 and last
    // 0, so numbering starts again at 1.
    Number(layout::kFirstMessageIndex, next >= 0 ? next : 1);
  }
  if (next >= 0) {
    TouchElement(static_cast<uint32_t>(next));
  } else {
    // Removing 7 from 5, 6 and 7 makes 6 the last, and the next insert uses 7 again.
    Number(layout::kLastMessageIndex, previous >= 0 ? previous : 0);
  }
  RemoveMessageInfo(index);
  const int32_t count = Number(layout::kMessageCount);
  Number(layout::kMessageCount, count > 0 ? count - 1 : 0);
  return 1;
}

// Callers may pass the index of an item that no longer exists; the failed open then ends the call
// without effect.
void TForum::TouchElement(uint32_t index) {
  TStorage item;
  if (!item.Open(storage_.Interface(), ContentItemName(index).c_str(), kReadWrite, 0, kShareExclusive)) return;
  TTime now;
  now.SetNowUTC();
  item.SetTimes(nullptr, nullptr, &now);
  item.Close();
}

int32_t TForum::GetNextMessageIndex(uint32_t index) {
  StartMessageSearch();
  uint32_t found = 0;
  uint32_t link_id = 0;
  char subject[1];
  while (ReadNextMessageInfo(&found, &link_id, subject, sizeof subject) && found != 0) {
    if (found != index) continue;
    // The record after the match is the next item: among 5, 6 and 8, index 6 gives 8, while 8 or
    // an absent 7 gives -1.
    if (ReadNextMessageInfo(&found, &link_id, subject, sizeof subject) && found != 0) {
      return static_cast<int32_t>(found);
    }
    return -1;
  }
  return -1;
}

// A result of -1 means either that index is the first item or that it has no record.
int32_t TForum::GetPrevMessageIndex(uint32_t index) {
  StartMessageSearch();
  uint32_t found = 0;
  uint32_t link_id = 0;
  char subject[1];
  int32_t previous = -1;
  while (ReadNextMessageInfo(&found, &link_id, subject, sizeof subject) && found != 0) {
    if (found == index) return previous;
    previous = static_cast<int32_t>(found);
  }
  return -1;
}

int32_t TForum::GetMessageTimes(uint32_t index, TTime* modified, TTime* created, TTime* accessed) {
  // The order changes here: the caller names modified first, the storage takes it last.
  return storage_.GetElementTimes(ContentItemName(index).c_str(), created, accessed, modified);
}

int32_t TForum::OpenAnnouncement(TMail* item) {
  if (item == nullptr) return 0;
  if (item->Open(storage_, layout::kAnnouncement, kReadWrite, 0, kShareExclusive)) return 1;
  // Creation is only the second try, so an announcement that opens is kept. The failed open may
  // have left the item partly open, hence the close.
  item->Close();
  return item->Open(storage_, layout::kAnnouncement, kReadWrite, kCreate, kShareExclusive);
}

int32_t TForum::OpenSubForum(const char* name, TForum* nested) {
  if (nested == nullptr) return 0;
  return nested->Open(storage_, name, kReadWrite, 0, kShareExclusive);
}

int32_t TForum::InsertSubForum(const char* name, TForum& source) {
  TForum nested;
  if (!nested.Open(storage_, name, kReadWrite, kCreate, kShareExclusive) || !nested.Copy(source)) return 0;
  nested.Close();
  // This takes the place of the object's current list, so no enumeration of another list may be
  // running.
  if (OpenList(layout::kSubforumList, layout::kSubforumListRecordSize) ||
      CreateList(layout::kSubforumList, layout::kSubforumListRecordSize)) {
    WriteListItem(name, "", -1);
  }
  CloseList();
  return 1;
}

int32_t TForum::RemoveSubForum(const char* name) {
  // The element goes first: if it cannot be deleted, its list entry stays with it.
  if (!storage_.DeleteElement(name)) return 0;
  if (OpenList(layout::kSubforumList, layout::kSubforumListRecordSize)) RemoveListItem(name);
  CloseList();
  return 1;
}
