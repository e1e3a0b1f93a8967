/*
 * Turns the identifier written in a tag into an index in a sorted list of object names, then keeps
 * the object at that index open for the tags that follow. Resolve builds the list for the kind
 * when needed and gives the index, which OpenAt takes with the same kind, so the two are called in
 * that order. The repeat cursor holds an index into the same list, and -2 passes through both
 * calls as the request to repeat.
 */
#include "engine/html/tags/object_context.h"

#include <algorithm>
#include <memory>

#include "engine/html/tags/tag_engine.h"
#include "engine/store/content/content_file_searcher.h"
#include "platform/text_case.h"

namespace {

std::unique_ptr<TContentFileSearcher> SearcherFor(int32_t kind, const char* folder) {
  switch (kind) {
    case kKindForum:
      return std::make_unique<TForumSearcher>(folder);
    case kKindResourceList:
      return std::make_unique<TLinkListSearcher>(folder);
    case kKindSurveyQuestion:
      return std::make_unique<TSurveyQuestionSearcher>(folder);
    default:
      return nullptr;
  }
}

bool Is(const char* identifier, const char* keyword) { return platform::EqualsNoCase(identifier, keyword); }

}  // namespace

void TObjectContext::Reset() {
  open_.reset();
  names_.clear();
  // No list has kind -1, so the next EnsureList for a real kind searches the folder again.
  list_kind_ = -1;
  cursor_.set_current(-1);
  open_index_ = -1;
  open_kind_ = -1;
}

void TObjectContext::EnsureList(int32_t kind, const char* folder) {
  if (list_kind_ != kind) BuildList(kind, folder);
}

void TObjectContext::BuildList(int32_t kind, const char* folder) {
  names_.clear();
  // Set before the early return, so a kind without a searcher keeps its empty list and is not
  // looked up again by EnsureList.
  list_kind_ = kind;
  auto searcher = folder ? SearcherFor(kind, folder) : nullptr;
  if (!searcher) return;
  const bool skip_unknown = kind != kKindSurveyQuestion;
  for (int found = searcher->GetFirst(); found; found = searcher->GetNext()) {
    const char* name = searcher->Data().file_name;
    if (skip_unknown && Is(name, "Unknown")) continue;
    names_.emplace_back(name);
  }
  searcher->End();
  std::sort(names_.begin(), names_.end(), [](const std::string& a, const std::string& b) {
    return platform::CompareNoCase(a.c_str(), b.c_str()) < 0;
  });
}

int32_t TObjectContext::IndexOf(const char* name) const {
  for (size_t i = 0; i < names_.size(); ++i) {
    if (Is(names_[i].c_str(), name)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t TObjectContext::Resolve(const char* identifier, int32_t kind, const char* folder) {
  EnsureList(kind, folder);
  const int32_t n = static_cast<int32_t>(names_.size());
  const int32_t current = cursor_.current();
  const bool has_current = cursor_.has_current();
  int32_t step = -1;
  // Keywords are tried before names, so an object that is itself called "Next" or "First" cannot
  // be selected by its name.
  if (cursor_.ResolveStep(identifier, n, &step)) return step;
  if (identifier[0] == '\0') {
    if (has_current) return current;
    const int32_t index = IndexOf(DefaultObjectName(kind));
    return index >= 0 ? index : -2;
  }
  // During a repetition the cursor has a current item, so the marker's "*" gives that row's index;
  // outside one it gives -2, which starts the repetition.
  if (Is(identifier, "*") || Is(identifier, "All")) return has_current ? current : -2;
  if (Is(identifier, "First")) return n > 0 ? 0 : -1;
  if (Is(identifier, "Last")) return n > 0 ? n - 1 : -1;
  const int32_t index = IndexOf(identifier);
  if (index < 0) SetTagError("Cannot find data file of %s %s", DefaultObjectName(kind), identifier);
  return index;
}

int TObjectContext::OpenAt(int32_t index, int32_t kind, const char* folder) {
  // The kind is compared as well because index 2 of one kind's list is a different object from
  // index 2 of another's. The old object is let go before the new one is opened, and also when the
  // index is -1 or -2.
  if (open_ && (open_index_ != index || open_kind_ != kind)) {
    open_.reset();
    open_index_ = -1;
    open_kind_ = -1;
  }
  if (open_) return 1;
  if (index >= 0 && index < static_cast<int32_t>(names_.size())) {
    const char* name = names_[static_cast<size_t>(index)].c_str();
    TContentObjectPtr object = NewContentObject(kind);
    // Ownership moves to open_ only after a successful open; a failed object is deleted at the end
    // of this block and leaves nothing open.
    if (folder && object && object->Open(name, folder, TForum::kReadWrite, 0, TForum::kShareExclusive)) {
      open_ = std::move(object);
      open_index_ = index;
      open_kind_ = kind;
      return 1;
    }
    SetTagError("Cannot open data file of %s %s", DefaultObjectName(kind), name);
    return 0;
  }
  return index == -2 ? -1 : 0;
}
