// The content-file families: one pattern, four kinds.
#include <brontel/content.h>

#include <memory>
#include <new>

#include "engine/store/content/content_file_path.h"
#include "engine/store/content/content_file_searcher.h"
#include "engine/store/content/record_layout.h"
#include "platform/cfb/storage.h"
#include "platform/file_operations.h"

namespace layout = record_layout;

namespace {

// An object of the kind opened (create 0) or created (create 0x1000) with
// name and folder; null, with nothing left behind, when that fails.
template <typename Object>
Object* OpenObject(const char* name, const char* folder, int32_t create) {
  // Running out of memory for the object gives the caller null instead of an exception.
  Object* object = new (std::nothrow) Object;
  if (object == nullptr) return nullptr;
  // Opening and creating differ only in the create argument; both ask for read and write access
  // and let nobody else share the file.
  if (!object->Open(name, folder, TForum::kReadWrite, create, TForum::kShareExclusive)) {
    // An object that failed to open is disposed of in the same way as one that CloseObject ends,
    // and must not be touched afterwards.
    object->Destroy(TForum::kCloseFlags);
    return nullptr;
  }
  return object;
}

// Every close function: null is ignored; otherwise the object is destroyed
// through its destructor slot, as its own kind, and freed.
void CloseObject(TForum* object) {
  // The other three kinds arrive here as their TForum base, so one function closes all four.
  if (object != nullptr) object->Destroy(TForum::kCloseFlags);
}

// The searcher type alone selects the kind of file. The result is null when memory runs out, and
// the find functions use the searcher without a test, so the caller has to check it first.
template <typename Searcher>
Searcher* StartSearch(const char* folder) {
  return new (std::nothrow) Searcher(folder);
}

// The callers run GetFirst or GetNext as the second argument, so the search step is complete
// before Data is read here. The name lies in the searcher's data: copy it before the next find or
// the end of the search.
const char* FoundName(TContentFileSearcher* searcher, int found) {
  return found ? searcher->Data().file_name : nullptr;
}

// Null is accepted, so a caller can end a search that never started. A searcher must be ended
// once, as it is freed here.
void EndSearch(TContentFileSearcher* searcher) {
  if (searcher == nullptr) return;
  searcher->End();
  delete searcher;
}

// A file here can be moved or deleted while it is open, but the object that
// holds it relies on its name: a content file held open by an object, in
// this process or another, is left where it is. The claim taken to find out
// is held by the caller until the move or delete is done. A file that is
// not a compound file is not held by any object.
bool HeldOpen(const char* path, std::shared_ptr<platform::cfb::Storage>* claim) {
  // Asks for exclusive access, which fails with a share violation while an object has the file
  // open. On success the claim keeps new openers out until the caller lets go of it.
  const platform::cfb::Status status =
      platform::cfb::Storage::OpenFile(path, platform::cfb::kRead | platform::cfb::kShareExclusive, claim);
  // Other failures, such as a missing file, count as not held; the move or delete that follows
  // then decides the result.
  return status == platform::cfb::Status::kShareViolation;
}

// Both paths share one folder and one extension, so a rename changes the name only and cannot move
// a file to another folder or turn it into another kind.
int32_t RenameFile(const char* old_name, const char* new_name, const char* folder, const char* extension) {
  char from[kContentPathSize];
  char to[kContentPathSize];
  // Both paths are built before the file is touched, so a name that makes no valid path fails with
  // nothing changed.
  if (!MakeContentFilePath(from, folder, old_name, extension) ||
      !MakeContentFilePath(to, folder, new_name, extension)) {
    return 0;
  }
  // Declared here and not inside HeldOpen, so that it lives until the move has returned; otherwise
  // another opener could slip in between the test and the move.
  std::shared_ptr<platform::cfb::Storage> claim;
  if (HeldOpen(from, &claim)) return 0;
  return platform::MoveFile(from, to) ? 1 : 0;
}

// Follows the same steps as RenameFile with one path. The result 0 covers a bad path, a file held
// open and a failed delete alike.
int32_t DeleteFile(const char* name, const char* folder, const char* extension) {
  char path[kContentPathSize];
  if (!MakeContentFilePath(path, folder, name, extension)) return 0;
  // Kept until the delete has returned, for the same reason as in RenameFile.
  std::shared_ptr<platform::cfb::Storage> claim;
  if (HeldOpen(path, &claim)) return 0;
  return platform::DeleteFile(path) ? 1 : 0;
}

}  // namespace

// --- Forum ---

BRONTEL_C TForum* _OpenForum(const char* name, const char* folder) { return OpenObject<TForum>(name, folder, 0); }

// The file is created and stays open in the returned object, which the caller must pass to
// _CloseForum.
BRONTEL_C TForum* _CreateForum(const char* name, const char* folder) {
  return OpenObject<TForum>(name, folder, TForum::kCreate);
}

BRONTEL_C void _CloseForum(TForum* forum) { CloseObject(forum); }

// A search runs in a fixed order: start, find first, find next until null, then end, even when
// nothing was found.
BRONTEL_C TForumSearcher* _StartForumSearch(const char* folder) { return StartSearch<TForumSearcher>(folder); }

BRONTEL_C const char* _FindFirstForum(TForumSearcher* searcher) { return FoundName(searcher, searcher->GetFirst()); }

BRONTEL_C const char* _FindNextForum(TForumSearcher* searcher) { return FoundName(searcher, searcher->GetNext()); }

BRONTEL_C void _EndForumSearch(TForumSearcher* searcher) { EndSearch(searcher); }

// A forum that the caller itself has open counts as held too: close it before the rename, or the
// result is 0.
BRONTEL_C int32_t _RenameForum(const char* old_name, const char* new_name, const char* folder) {
  return RenameFile(old_name, new_name, folder, layout::kForumExtension);
}

// Only the extension passed here marks the file as a forum; nothing checks its content before it
// is deleted.
BRONTEL_C int32_t _DeleteForum(const char* name, const char* folder) {
  return DeleteFile(name, folder, layout::kForumExtension);
}

// --- Contributor ---

BRONTEL_C TContributor* _OpenContributor(const char* name, const char* folder) {
  return OpenObject<TContributor>(name, folder, 0);
}

// The create flag comes from TForum, whose open constants serve all four kinds.
BRONTEL_C TContributor* _CreateContributor(const char* name, const char* folder) {
  return OpenObject<TContributor>(name, folder, TForum::kCreate);
}

// The contributor is passed as a TForum but destroyed as its own kind, so the pointer is dead
// after this call.
BRONTEL_C void _CloseContributor(TContributor* contributor) { CloseObject(contributor); }

BRONTEL_C TContributorSearcher* _StartContributorSearch(const char* folder) {
  return StartSearch<TContributorSearcher>(folder);
}

// Null means that no contributor was found; the searcher still has to be ended.
BRONTEL_C const char* _FindFirstContributor(TContributorSearcher* searcher) {
  return FoundName(searcher, searcher->GetFirst());
}

BRONTEL_C const char* _FindNextContributor(TContributorSearcher* searcher) {
  return FoundName(searcher, searcher->GetNext());
}

BRONTEL_C void _EndContributorSearch(TContributorSearcher* searcher) { EndSearch(searcher); }

// Give the names without an extension, since the contributor extension is passed along separately
// to build both paths.
BRONTEL_C int32_t _RenameContributor(const char* old_name, const char* new_name, const char* folder) {
  return RenameFile(old_name, new_name, folder, layout::kContributorExtension);
}

BRONTEL_C int32_t _DeleteContributor(const char* name, const char* folder) {
  return DeleteFile(name, folder, layout::kContributorExtension);
}

// --- LinkList ---

BRONTEL_C TLinkList* _OpenLinkList(const char* name, const char* folder) {
  return OpenObject<TLinkList>(name, folder, 0);
}

// Null covers lack of memory and a failed open alike; there is then nothing to close.
BRONTEL_C TLinkList* _CreateLinkList(const char* name, const char* folder) {
  return OpenObject<TLinkList>(name, folder, TForum::kCreate);
}

BRONTEL_C void _CloseLinkList(TLinkList* list) { CloseObject(list); }

BRONTEL_C TLinkListSearcher* _StartLinkListSearch(const char* folder) { return StartSearch<TLinkListSearcher>(folder); }

BRONTEL_C const char* _FindFirstLinkList(TLinkListSearcher* searcher) {
  return FoundName(searcher, searcher->GetFirst());
}

// Uses the same name storage as the first find, so an earlier result may change under a caller
// that kept only the pointer.
BRONTEL_C const char* _FindNextLinkList(TLinkListSearcher* searcher) {
  return FoundName(searcher, searcher->GetNext());
}

BRONTEL_C void _EndLinkListSearch(TLinkListSearcher* searcher) { EndSearch(searcher); }

BRONTEL_C int32_t _RenameLinkList(const char* old_name, const char* new_name, const char* folder) {
  return RenameFile(old_name, new_name, folder, layout::kLinkListExtension);
}

// A link list still open in this or another process is left in place and gives 0.
BRONTEL_C int32_t _DeleteLinkList(const char* name, const char* folder) {
  return DeleteFile(name, folder, layout::kLinkListExtension);
}

// --- SurveyQuestion ---

BRONTEL_C TSurveyQuestion* _OpenSurveyQuestion(const char* name, const char* folder) {
  return OpenObject<TSurveyQuestion>(name, folder, 0);
}

// The new question is held exclusively until it is closed, so opening it a second time meanwhile
// fails.
BRONTEL_C TSurveyQuestion* _CreateSurveyQuestion(const char* name, const char* folder) {
  return OpenObject<TSurveyQuestion>(name, folder, TForum::kCreate);
}

BRONTEL_C void _CloseSurveyQuestion(TSurveyQuestion* question) { CloseObject(question); }

BRONTEL_C TSurveyQuestionSearcher* _StartSurveyQuestionSearch(const char* folder) {
  return StartSearch<TSurveyQuestionSearcher>(folder);
}

BRONTEL_C const char* _FindFirstSurveyQuestion(TSurveyQuestionSearcher* searcher) {
  return FoundName(searcher, searcher->GetFirst());
}

BRONTEL_C const char* _FindNextSurveyQuestion(TSurveyQuestionSearcher* searcher) {
  return FoundName(searcher, searcher->GetNext());
}

// Names returned by the two find functions must not be used after this call, since they belong to
// the searcher.
BRONTEL_C void _EndSurveyQuestionSearch(TSurveyQuestionSearcher* searcher) { EndSearch(searcher); }

BRONTEL_C int32_t _RenameSurveyQuestion(const char* old_name, const char* new_name, const char* folder) {
  return RenameFile(old_name, new_name, folder, layout::kSurveyQuestionExtension);
}

// Close the question first: one open in this process blocks the delete just as one open elsewhere
// does.
BRONTEL_C int32_t _DeleteSurveyQuestion(const char* name, const char* folder) {
  return DeleteFile(name, folder, layout::kSurveyQuestionExtension);
}
