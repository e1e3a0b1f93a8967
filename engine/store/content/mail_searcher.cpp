/*
 * Steps through a forum's message index; GetFirst restarts the forum's search, then shares
 * GetNext's reading.
 */
#include "engine/store/content/mail_searcher.h"

#include <brontel/forum.h>

int TMailSearcher::GetFirst() {
  forum_->StartMessageSearch();
  return GetNext();
}

int TMailSearcher::GetNext() {
  found_ = forum_->ReadNextMessageInfo(&index_, &link_id_, subject_, sizeof subject_);
  return found_;
}
