// The item families: messages of a forum, articles of a contributor, links
// of a resource list, answers of a survey question.
#include <brontel/content.h>

#include <new>

#include "engine/store/content/mail_searcher.h"
#include "engine/store/content/record_layout.h"
#include "engine/store/content/record_stream.h"

namespace layout = record_layout;

namespace {

// The subject key the rename functions write: messages spell it "SUBJECT",
// the others "Subject" (keys compare ignoring case: one value).
constexpr char kMessageSubjectKey[] = "SUBJECT";
constexpr char kItemSubjectKey[] = "Subject";

// Items are made here as TMail and nothing derives from it, so deleting one
// as a TMail is right although the class has no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
void CloseItem(TMail* item) { delete item; }
#pragma GCC diagnostic pop

// Item index of container, or with a null container a new temporary item
// created and modified now (universal time, as every element time); null on
// failure.
TMail* OpenItem(uint32_t index, TForum* container) {
  // The nothrow form turns a lack of memory into a null result instead of an exception.
  TMail* item = new (std::nothrow) TMail;
  if (item == nullptr) return nullptr;
  int32_t opened;
  if (container != nullptr) {
    opened = container->OpenMessage(index, item);
  } else {
    opened = item->OpenTemporary(TForum::kDeleteOnRelease);
    TTime now;
    now.SetNowUTC();
    item->SetTime(now);
  }
  // The item is allocated even when its open fails, and the caller gets only null, so it has to be
  // freed here.
  if (!opened) {
    CloseItem(item);
    return nullptr;
  }
  return item;
}

// The null test comes first because OpenItem would take a null container as a request for a
// temporary item. FindMessage gives -1 when its search cannot start, so only a positive result is
// used as an index.
TMail* OpenItemByName(const char* name, TContributor* container) {
  if (container == nullptr) return nullptr;
  const int32_t index = container->FindMessage(name);
  return index > 0 ? OpenItem(static_cast<uint32_t>(index), container) : nullptr;
}

// Returns the index the item has in the container, or 0 on failure or a null argument.
// TForum::InsertMessage copies the item, so the caller keeps the source and still has to close it.
uint32_t InsertItem(TMail* item, TForum* container) {
  if (item == nullptr || container == nullptr) return 0;
  return container->InsertMessage(*item);
}

// Reduces the index to 1 or 0; a search that could not start (-1) counts as not found.
int32_t FindItem(TContributor* container, const char* name) { return container->FindMessage(name) > 0 ? 1 : 0; }

// The index of an item of an object: its "Name" as a number; 0 for a
// temporary item and the announcement.
uint32_t IndexOf(TMail& item) { return static_cast<uint32_t>(ParseRecordNumber(item.String(layout::kName))); }

// Renames in two places in a fixed order: the container's index record, then the item's own
// subject. If the index write fails, the item keeps its old subject, so the two do not drift
// apart. The index record holds the link id as well, which is why the item's present one is
// written along with the new subject.
int32_t RenameItem(TMail* item, TForum* container, const char* subject, const char* subject_key) {
  if (item == nullptr || container == nullptr) return 0;
  const uint32_t index = IndexOf(*item);
  // Index 0 has no index record to rewrite, so the rename stops before anything is written.
  if (index == 0) return 0;
  if (!container->WriteMessageInfo(index, static_cast<uint32_t>(item->Number(layout::kLinkId)), subject)) return 0;
  item->String(subject_key, subject);
  return 1;
}

// As RenameItem, refusing a subject that an item already carries.
int32_t RenameUniqueItem(TMail* item, TContributor* container, const char* subject) {
  // The item's own subject counts as taken too: renaming an item to the subject it already has in
  // the index gives 0.
  if (item == nullptr || container == nullptr || container->FindMessage(subject) > 0) return 0;
  return RenameItem(item, container, subject, kItemSubjectKey);
}

// Turns the container's result into the 1 or 0 of the exported functions.
int32_t RemoveItem(uint32_t index, TForum* container) { return container->RemoveMessage(index) ? 1 : 0; }

// RemoveItem, and a second index record of that index goes too (a
// replacement with a new link id leaves one).
int32_t RemoveUniqueItem(uint32_t index, TContributor* container) {
  // When the element cannot be deleted, TForum::RemoveMessage returns before it touches the index,
  // and the records must then stay with their item.
  if (!RemoveItem(index, container)) return 0;
  container->RemoveMessageInfo(index);
  return 1;
}

// The caller owns the searcher until an end function deletes it. Null means that memory ran out.
TMailSearcher* StartSearch(TForum* container) { return new (std::nothrow) TMailSearcher(container); }

// A search that stands on no record is reported as a null subject with zeros, which is the
// caller's sign to stop.
TMessageSearchRecord MessageRecord(const TMailSearcher& searcher) {
  if (!searcher.Found()) return TMessageSearchRecord{nullptr, 0, 0};
  return TMessageSearchRecord{searcher.Subject(), static_cast<int32_t>(searcher.Index()),
                              static_cast<int32_t>(searcher.LinkId())};
}

// Uses the same end mark as MessageRecord but leaves out the link id, which searches of articles,
// links and answers do not report.
TItemSearchRecord ItemRecord(const TMailSearcher& searcher) {
  if (!searcher.Found()) return TItemSearchRecord{nullptr, 0};
  return TItemSearchRecord{searcher.Subject(), static_cast<int32_t>(searcher.Index())};
}

// Deleting null does nothing, so a search that could not be started may be ended as well.
void EndSearch(TMailSearcher* searcher) { delete searcher; }

}  // namespace

// --- Open -----------------------------------------------------------------

BRONTEL_C TMail* _OpenMessage(uint32_t index, TForum* forum) { return OpenItem(index, forum); }
// A null contributor stays null as a TForum pointer, so this makes a temporary article, which can
// then be passed to _InsertArticle.
BRONTEL_C TMail* _OpenArticle(uint32_t index, TContributor* contributor) { return OpenItem(index, contributor); }
BRONTEL_C TMail* _OpenLink(uint32_t index, TLinkList* list) { return OpenItem(index, list); }
BRONTEL_C TMail* _OpenAnswer(uint32_t index, TSurveyQuestion* question) { return OpenItem(index, question); }

// Unlike _OpenArticle, a null contributor gives null here and no temporary article.
BRONTEL_C TMail* _OpenArticleByName(const char* name, TContributor* contributor) {
  return OpenItemByName(name, contributor);
}
BRONTEL_C TMail* _OpenAnswerByName(const char* name, TSurveyQuestion* question) {
  return OpenItemByName(name, question);
}

// The announcement is an element beside the numbered items. TForum::OpenAnnouncement creates it
// when it cannot be opened, so even this open call may change the forum's storage. A null forum
// gives null, not a temporary item.
BRONTEL_C TMail* _OpenAnnouncement(TForum* forum) {
  if (forum == nullptr) return nullptr;
  TMail* item = new (std::nothrow) TMail;
  // A failed allocation skips the open and falls through to the last return, which then gives
  // null; a failed open frees the item first.
  if (item != nullptr && !forum->OpenAnnouncement(item)) {
    CloseItem(item);
    return nullptr;
  }
  return item;
}

// --- Insert, find ---------------------------------------------------------

BRONTEL_C uint32_t _InsertMessage(TMail* message, TForum* forum) { return InsertItem(message, forum); }
BRONTEL_C uint32_t _InsertArticle(TMail* article, TContributor* contributor) {
  return InsertItem(article, contributor);
}
BRONTEL_C uint32_t _InsertLink(TMail* link, TLinkList* list) { return InsertItem(link, list); }
BRONTEL_C uint32_t _InsertAnswer(TMail* answer, TSurveyQuestion* question) { return InsertItem(answer, question); }

// Tells only whether the name is there; _OpenArticleByName runs the same search and opens the
// article found.
BRONTEL_C int32_t _FindArticle(TContributor* contributor, const char* name) { return FindItem(contributor, name); }
BRONTEL_C int32_t _FindLink(TLinkList* list, const char* name) { return FindItem(list, name); }
BRONTEL_C int32_t _FindAnswer(TSurveyQuestion* question, const char* name) { return FindItem(question, name); }

// --- Rename, relink -------------------------------------------------------

BRONTEL_C int32_t _RenameMessage(TMail* message, TForum* forum, const char* subject) {
  return RenameItem(message, forum, subject, kMessageSubjectKey);
}
// Articles and answers refuse a subject that is already in use. Messages and links are renamed
// without that search, so several of them may share a subject.
BRONTEL_C int32_t _RenameArticle(TMail* article, TContributor* contributor, const char* subject) {
  return RenameUniqueItem(article, contributor, subject);
}
BRONTEL_C int32_t _RenameLink(TMail* link, TLinkList* list, const char* subject) {
  return RenameItem(link, list, subject, kItemSubjectKey);
}
BRONTEL_C int32_t _RenameAnswer(TMail* answer, TSurveyQuestion* question, const char* subject) {
  return RenameUniqueItem(answer, question, subject);
}

// The counterpart of a rename: the link id changes and the subject stays. The index record is
// changed first and the message's own value only after that succeeded, so a failure leaves the
// message as it was.
BRONTEL_C int32_t _RelinkMessage(TMail* message, TForum* forum, int32_t link_id) {
  if (message == nullptr || forum == nullptr) return 0;
  const uint32_t index = IndexOf(*message);
  if (index == 0) return 0;
  if (!forum->ChangeMessageInfo(index, static_cast<uint32_t>(link_id), message->String(layout::kSubject))) return 0;
  message->Number(layout::kLinkId, link_id);
  return 1;
}

// --- Close, remove --------------------------------------------------------

BRONTEL_C void _CloseMessage(TMail* message) { CloseItem(message); }
// Frees the article, so the pointer must not be used afterwards; null is accepted, as delete
// accepts it.
BRONTEL_C void _CloseArticle(TMail* article) { CloseItem(article); }
BRONTEL_C void _CloseLink(TMail* link) { CloseItem(link); }
BRONTEL_C void _CloseAnswer(TMail* answer) { CloseItem(answer); }

// TForum::InsertMessage appends and does not replace, so the second index removal made for the
// other kinds is left out for messages.
BRONTEL_C int32_t _RemoveMessage(uint32_t index, TForum* forum) { return RemoveItem(index, forum); }
BRONTEL_C int32_t _RemoveArticle(uint32_t index, TContributor* contributor) {
  return RemoveUniqueItem(index, contributor);
}
BRONTEL_C int32_t _RemoveLink(uint32_t index, TLinkList* list) { return RemoveUniqueItem(index, list); }
BRONTEL_C int32_t _RemoveAnswer(uint32_t index, TSurveyQuestion* question) { return RemoveUniqueItem(index, question); }

// --- Searches -------------------------------------------------------------

BRONTEL_C TMailSearcher* _StartMessageSearch(TForum* forum) { return StartSearch(forum); }
BRONTEL_C TMailSearcher* _StartArticleSearch(TContributor* contributor) { return StartSearch(contributor); }
BRONTEL_C TMailSearcher* _StartLinkSearch(TLinkList* list) { return StartSearch(list); }
BRONTEL_C TMailSearcher* _StartAnswerSearch(TSurveyQuestion* question) { return StartSearch(question); }

// Moves the searcher first and then reports where it stands, so the record describes the state
// after the move.
BRONTEL_C TMessageSearchRecord _FindFirstMessage(TMailSearcher* searcher) {
  searcher->GetFirst();
  return MessageRecord(*searcher);
}
// Continues from where the previous find call left this searcher; two searches need two searchers.
BRONTEL_C TMessageSearchRecord _FindNextMessage(TMailSearcher* searcher) {
  searcher->GetNext();
  return MessageRecord(*searcher);
}
// Links and answers use this function too: the searcher type is the same, and only the container
// given at the start differs.
BRONTEL_C TItemSearchRecord _FindFirstArticle(TMailSearcher* searcher) {
  searcher->GetFirst();
  return ItemRecord(*searcher);
}
BRONTEL_C TItemSearchRecord _FindNextArticle(TMailSearcher* searcher) {
  searcher->GetNext();
  return ItemRecord(*searcher);
}
BRONTEL_C TItemSearchRecord _FindFirstLink(TMailSearcher* searcher) { return _FindFirstArticle(searcher); }
BRONTEL_C TItemSearchRecord _FindNextLink(TMailSearcher* searcher) { return _FindNextArticle(searcher); }
BRONTEL_C TItemSearchRecord _FindFirstAnswer(TMailSearcher* searcher) { return _FindFirstArticle(searcher); }
BRONTEL_C TItemSearchRecord _FindNextAnswer(TMailSearcher* searcher) { return _FindNextArticle(searcher); }

// Each successful start needs one end call, because StartSearch allocates the searcher and nothing
// else here frees it.
BRONTEL_C void _EndMessageSearch(TMailSearcher* searcher) { EndSearch(searcher); }
BRONTEL_C void _EndArticleSearch(TMailSearcher* searcher) { EndSearch(searcher); }
BRONTEL_C void _EndLinkSearch(TMailSearcher* searcher) { EndSearch(searcher); }
BRONTEL_C void _EndAnswerSearch(TMailSearcher* searcher) { EndSearch(searcher); }
