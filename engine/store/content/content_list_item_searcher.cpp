/*
 * Reads a list record by record through the object's current list, whose stream position is the
 * only cursor.
 */
#include "engine/store/content/content_list_item_searcher.h"

#include <brontel/forum.h>

int TListItemSearcher::GetFirst() {
  if (!forum_->OpenList(list_name_, record_size_)) {
    found_ = 0;
    return 0;
  }
  return GetNext();
}

int TListItemSearcher::GetNext() {
  found_ = forum_->ReadNextListItem(key_, sizeof key_, value_, sizeof value_);
  return found_;
}
