// A forum's mailing list: "MAILING LIST", subscriber address -> name.
#include <brontel/content.h>

#include <new>

#include "engine/store/content/content_list_item_searcher.h"
#include "engine/store/content/record_layout.h"

namespace layout = record_layout;

namespace {

// The room for a name read back: 127 characters.
constexpr int32_t kNameBufferSize = 128;

// Opens the list as the forum's current list (and makes it when make is
// set and it is absent); true when it is open.
bool OpenMailingList(TForum& forum, bool make) {
  // Opening comes first so that a list already holding subscribers is kept; creation is tried only
  // when that fails.
  if (forum.OpenList(layout::kMailingList, layout::kMailingListRecordSize)) return true;
  return make && forum.CreateList(layout::kMailingList, layout::kMailingListRecordSize);
}

// The list must already be open. The name is read only because the lookup needs a buffer, and is
// then dropped.
bool HasAddress(TForum& forum, const char* address) {
  char name[kNameBufferSize];
  return forum.ReadListItem(address, name, sizeof name) != 0;
}

TMailingListRecord RecordOf(const TListItemSearcher& searcher) {
  // Null fields tell the caller that the search has ended. Otherwise the value is the name and the
  // key is the address.
  if (!searcher.Found()) return TMailingListRecord{nullptr, nullptr};
  return TMailingListRecord{searcher.Value(), searcher.Key()};
}

}  // namespace

BRONTEL_C const char* _GetMailingListName(const char* address, TForum* forum) {
  thread_local char name[kNameBufferSize];
  // Cleared first, so a missing list gives an empty text rather than the previous answer. The
  // pointer holds until this thread's next call.
  name[0] = '\0';
  if (!OpenMailingList(*forum, false)) return name;
  forum->ReadListItem(address, name, sizeof name);
  forum->CloseList();
  return name;
}

BRONTEL_C int32_t _AddMailingList(const char* address, const char* name, TForum* forum) {
  if (!OpenMailingList(*forum, true)) return 0;
  const int32_t written = forum->WriteListItem(address, name, -1);
  forum->CloseList();
  return written;
}

BRONTEL_C int32_t _RenameMailingList(const char* address, const char* name, TForum* forum) {
  if (!OpenMailingList(*forum, false)) return 0;
  const int32_t written = HasAddress(*forum, address) ? 0 : forum->WriteListItem(address, name, -1);
  forum->CloseList();
  return written;
}

BRONTEL_C int32_t _RemoveMailingList(const char* address, TForum* forum) {
  if (!OpenMailingList(*forum, false)) return 0;
  forum->RemoveListItem(address);
  forum->CloseList();
  // Says that the list could be opened, not that the address was in it.
  return 1;
}

BRONTEL_C int32_t _FindMailingList(const char* address, TForum* forum) {
  if (!OpenMailingList(*forum, false)) return 0;
  const int32_t found = HasAddress(*forum, address) ? 1 : 0;
  forum->CloseList();
  return found;
}

BRONTEL_C TListItemSearcher* _StartMailingListSearch(TForum* forum) {
  // Gives null when memory runs out. Callers must check, because the two find functions use the
  // pointer untested. Do not call the other mailing list functions on this forum during a search:
  // they reopen and close the same current list.
  return new (std::nothrow) TListItemSearcher(forum, layout::kMailingList, layout::kMailingListRecordSize);
}

BRONTEL_C TMailingListRecord _FindFirstMailingList(TListItemSearcher* searcher) {
  searcher->GetFirst();
  return RecordOf(*searcher);
}

BRONTEL_C TMailingListRecord _FindNextMailingList(TListItemSearcher* searcher) {
  searcher->GetNext();
  return RecordOf(*searcher);
}

BRONTEL_C void _EndMailingListSearch(TListItemSearcher* searcher) {
  if (searcher == nullptr) return;
  // The list is closed before the delete because the forum is reached through the searcher.
  searcher->Forum().CloseList();
  delete searcher;
}
