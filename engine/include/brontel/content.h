// The engine library's content functions: create, open, enumerate, rename
// and delete content files; open, insert, find, rename and remove their
// items; keep a forum's mailing list.
//
// Calling order: open or create an object; work on its items or run a
// search (start, first, next until the end record, end); close every item,
// then the object. Every handle returned here is given back to the matching
// close or end function (null is ignored there); the caller never frees
// one. Functions that make a handle return null on failure and leave
// nothing behind; int results are 0 on failure. Containers of find, remove,
// search and mailing-list functions and the searchers of first and next
// must be valid handles.
//
// Names of content files come from outside (the control center, mailed
// forms): open, create, rename and delete refuse an empty name, the names
// "." and "..", and names holding "/", "\", ":" or a control character;
// other dots are ordinary ("Wait... what"). The folder (the data folder
// setting, ending in a separator) is joined to the name as it is.
//
// A search reads the object's own index or list from where the previous
// call left it: an insert, remove, rename, find or second search on the same
// object between two calls of a search moves it, and the search continues
// from there.
//
// Threads: one object and everything made from it are used by one thread at
// a time. A content file is held exclusively while open: opening it again,
// here or in another process, fails until it is closed.
#pragma once

#include <brontel/contributor.h>
#include <brontel/export.h>
#include <brontel/forum.h>
#include <brontel/mail.h>

#include <cstddef>
#include <cstdint>

class TForumSearcher;
class TContributorSearcher;
class TLinkListSearcher;
class TSurveyQuestionSearcher;
class TMailSearcher;
class TListItemSearcher;

// Search records, returned by value. The texts point into the searcher and
// are valid until the next call with it or its end. At the end of an
// enumeration the text is null and the index 0 (a final record's link id
// means nothing).
struct TItemSearchRecord {
  const char* subject;
  int32_t index;
};
struct TMessageSearchRecord {
  const char* subject;
  int32_t index;
  int32_t link_id;  // the message replied to, 0 for none
};
struct TMailingListRecord {
  const char* name;     // the name stored for the address; null at the end
  const char* address;  // null at the end
};

// The records' layout as a client declares them: a text pointer, then 32-bit
// numbers (16 bytes each on a 64-bit machine; 8, 12 and 8 on a 32-bit one).
static_assert(offsetof(TItemSearchRecord, index) == sizeof(const char*) &&
                  sizeof(TItemSearchRecord) == 2 * sizeof(const char*),
              "TItemSearchRecord is {text, int32}");
static_assert(offsetof(TMessageSearchRecord, index) == sizeof(const char*) &&
                  offsetof(TMessageSearchRecord, link_id) == sizeof(const char*) + 4 &&
                  sizeof(TMessageSearchRecord) == sizeof(const char*) + 8,
              "TMessageSearchRecord is {text, int32, int32}");
static_assert(offsetof(TMailingListRecord, address) == sizeof(const char*) &&
                  sizeof(TMailingListRecord) == 2 * sizeof(const char*),
              "TMailingListRecord is {text, text}");

// --- Content files ------------------------------------------------------
// Open: the existing file folder + name + extension; null when it is absent,
// held open elsewhere or damaged. Create: a new empty object ("Version" 3)
// replacing a file of that name. Close: destroys the object (closing it).
// Start…Search: the kind's files in folder; FindFirst…/FindNext…: the next
// name without extension (valid until the next call) or null at the end.
// Rename: moves the file to the new name, failing when that exists or the
// file is open. Delete: removes the file; fails while it is open.

BRONTEL_C TForum* _OpenForum(const char* name, const char* folder);
BRONTEL_C TForum* _CreateForum(const char* name, const char* folder);
BRONTEL_C void _CloseForum(TForum* forum);
BRONTEL_C TForumSearcher* _StartForumSearch(const char* folder);
BRONTEL_C const char* _FindFirstForum(TForumSearcher* searcher);
BRONTEL_C const char* _FindNextForum(TForumSearcher* searcher);
BRONTEL_C void _EndForumSearch(TForumSearcher* searcher);
BRONTEL_C int32_t _RenameForum(const char* old_name, const char* new_name, const char* folder);
BRONTEL_C int32_t _DeleteForum(const char* name, const char* folder);

BRONTEL_C TContributor* _OpenContributor(const char* name, const char* folder);
BRONTEL_C TContributor* _CreateContributor(const char* name, const char* folder);
BRONTEL_C void _CloseContributor(TContributor* contributor);
BRONTEL_C TContributorSearcher* _StartContributorSearch(const char* folder);
BRONTEL_C const char* _FindFirstContributor(TContributorSearcher* searcher);
BRONTEL_C const char* _FindNextContributor(TContributorSearcher* searcher);
BRONTEL_C void _EndContributorSearch(TContributorSearcher* searcher);
BRONTEL_C int32_t _RenameContributor(const char* old_name, const char* new_name, const char* folder);
BRONTEL_C int32_t _DeleteContributor(const char* name, const char* folder);

BRONTEL_C TLinkList* _OpenLinkList(const char* name, const char* folder);
BRONTEL_C TLinkList* _CreateLinkList(const char* name, const char* folder);
BRONTEL_C void _CloseLinkList(TLinkList* list);
BRONTEL_C TLinkListSearcher* _StartLinkListSearch(const char* folder);
BRONTEL_C const char* _FindFirstLinkList(TLinkListSearcher* searcher);
BRONTEL_C const char* _FindNextLinkList(TLinkListSearcher* searcher);
BRONTEL_C void _EndLinkListSearch(TLinkListSearcher* searcher);
BRONTEL_C int32_t _RenameLinkList(const char* old_name, const char* new_name, const char* folder);
BRONTEL_C int32_t _DeleteLinkList(const char* name, const char* folder);

BRONTEL_C TSurveyQuestion* _OpenSurveyQuestion(const char* name, const char* folder);
BRONTEL_C TSurveyQuestion* _CreateSurveyQuestion(const char* name, const char* folder);
BRONTEL_C void _CloseSurveyQuestion(TSurveyQuestion* question);
BRONTEL_C TSurveyQuestionSearcher* _StartSurveyQuestionSearch(const char* folder);
BRONTEL_C const char* _FindFirstSurveyQuestion(TSurveyQuestionSearcher* searcher);
BRONTEL_C const char* _FindNextSurveyQuestion(TSurveyQuestionSearcher* searcher);
BRONTEL_C void _EndSurveyQuestionSearch(TSurveyQuestionSearcher* searcher);
BRONTEL_C int32_t _RenameSurveyQuestion(const char* old_name, const char* new_name, const char* folder);
BRONTEL_C int32_t _DeleteSurveyQuestion(const char* name, const char* folder);

// --- Items ----------------------------------------------------------------
// Open…: item index of the container; with a null container, a new empty
// temporary item (created and modified now, universal time) to fill and insert,
// whose file is deleted when it is closed. Open…ByName: the item whose
// subject equals name ignoring case; null when there is none or the
// container is null.
// Insert…: copies the item into the container (for a forum a new index, for
// the others insert or replace by subject) and returns its index, 0 on
// failure or a null handle; the item stays as it was.
// Find…: nonzero when an item of the container has that subject.
// Rename…: writes the new subject into the container's index record and the
// item; 0 for null handles, a temporary item or the announcement. Articles
// and answers also refuse a subject some item already has (ignoring case,
// the item's own included).
// _RelinkMessage: gives the message a new "LINK ID", in the index too.
// Close…: destroys the item. Remove…: removes item index from the container
// (the subject families also drop a second index record of that index).
// _OpenAnnouncement: the forum's announcement, created when absent.
// Start…Search / FindFirst… / FindNext… / End…Search: the container's items
// in index order.

BRONTEL_C TMail* _OpenMessage(uint32_t index, TForum* forum);
BRONTEL_C TMail* _OpenArticle(uint32_t index, TContributor* contributor);
BRONTEL_C TMail* _OpenLink(uint32_t index, TLinkList* list);
BRONTEL_C TMail* _OpenAnswer(uint32_t index, TSurveyQuestion* question);
BRONTEL_C TMail* _OpenArticleByName(const char* name, TContributor* contributor);
BRONTEL_C TMail* _OpenAnswerByName(const char* name, TSurveyQuestion* question);

BRONTEL_C uint32_t _InsertMessage(TMail* message, TForum* forum);
BRONTEL_C uint32_t _InsertArticle(TMail* article, TContributor* contributor);
BRONTEL_C uint32_t _InsertLink(TMail* link, TLinkList* list);
BRONTEL_C uint32_t _InsertAnswer(TMail* answer, TSurveyQuestion* question);

BRONTEL_C int32_t _FindArticle(TContributor* contributor, const char* name);
BRONTEL_C int32_t _FindLink(TLinkList* list, const char* name);
BRONTEL_C int32_t _FindAnswer(TSurveyQuestion* question, const char* name);

BRONTEL_C int32_t _RenameMessage(TMail* message, TForum* forum, const char* subject);
BRONTEL_C int32_t _RenameArticle(TMail* article, TContributor* contributor, const char* subject);
BRONTEL_C int32_t _RenameLink(TMail* link, TLinkList* list, const char* subject);
BRONTEL_C int32_t _RenameAnswer(TMail* answer, TSurveyQuestion* question, const char* subject);
BRONTEL_C int32_t _RelinkMessage(TMail* message, TForum* forum, int32_t link_id);

BRONTEL_C void _CloseMessage(TMail* message);
BRONTEL_C void _CloseArticle(TMail* article);
BRONTEL_C void _CloseLink(TMail* link);
BRONTEL_C void _CloseAnswer(TMail* answer);

BRONTEL_C int32_t _RemoveMessage(uint32_t index, TForum* forum);
BRONTEL_C int32_t _RemoveArticle(uint32_t index, TContributor* contributor);
BRONTEL_C int32_t _RemoveLink(uint32_t index, TLinkList* list);
BRONTEL_C int32_t _RemoveAnswer(uint32_t index, TSurveyQuestion* question);

BRONTEL_C TMail* _OpenAnnouncement(TForum* forum);

BRONTEL_C TMailSearcher* _StartMessageSearch(TForum* forum);
BRONTEL_C TMailSearcher* _StartArticleSearch(TContributor* contributor);
BRONTEL_C TMailSearcher* _StartLinkSearch(TLinkList* list);
BRONTEL_C TMailSearcher* _StartAnswerSearch(TSurveyQuestion* question);
BRONTEL_C TMessageSearchRecord _FindFirstMessage(TMailSearcher* searcher);
BRONTEL_C TMessageSearchRecord _FindNextMessage(TMailSearcher* searcher);
BRONTEL_C TItemSearchRecord _FindFirstArticle(TMailSearcher* searcher);
BRONTEL_C TItemSearchRecord _FindNextArticle(TMailSearcher* searcher);
BRONTEL_C TItemSearchRecord _FindFirstLink(TMailSearcher* searcher);
BRONTEL_C TItemSearchRecord _FindNextLink(TMailSearcher* searcher);
BRONTEL_C TItemSearchRecord _FindFirstAnswer(TMailSearcher* searcher);
BRONTEL_C TItemSearchRecord _FindNextAnswer(TMailSearcher* searcher);
BRONTEL_C void _EndMessageSearch(TMailSearcher* searcher);
BRONTEL_C void _EndArticleSearch(TMailSearcher* searcher);
BRONTEL_C void _EndLinkSearch(TMailSearcher* searcher);
BRONTEL_C void _EndAnswerSearch(TMailSearcher* searcher);

// --- Mailing lists ------------------------------------------------------------
// The forum's list "MAILING LIST": subscriber address -> a name stored for
// it. Addresses compare ignoring case; an address ending in "*" matches
// every address that begins with the rest.
// _GetMailingListName: the name stored for address (at most 127 characters,
// in a buffer per calling thread, valid until its next call), "" when the
// address or the list is absent. _AddMailingList: writes address -> name
// (over the address's record, or appended; the list is made when absent).
// _RenameMailingList: appends address -> name only when the address is not
// in the list yet (0 when it is, or when the forum has no list).
// _RemoveMailingList: removes the address (nothing when absent); 0 only
// without a list. _FindMailingList: nonzero when the address is in the list.
// The search holds the list open as the forum's current list until it ends.

BRONTEL_C const char* _GetMailingListName(const char* address, TForum* forum);
BRONTEL_C int32_t _AddMailingList(const char* address, const char* name, TForum* forum);
BRONTEL_C int32_t _RenameMailingList(const char* address, const char* name, TForum* forum);
BRONTEL_C int32_t _RemoveMailingList(const char* address, TForum* forum);
BRONTEL_C int32_t _FindMailingList(const char* address, TForum* forum);
BRONTEL_C TListItemSearcher* _StartMailingListSearch(TForum* forum);
BRONTEL_C TMailingListRecord _FindFirstMailingList(TListItemSearcher* searcher);
BRONTEL_C TMailingListRecord _FindNextMailingList(TListItemSearcher* searcher);
BRONTEL_C void _EndMailingListSearch(TListItemSearcher* searcher);
