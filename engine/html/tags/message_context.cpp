/*
 * Turns a tag's message identifier into an index and keeps the matching message open. Resolve
 * comes first, since it rebuilds the list when the open object has changed; OpenAt then opens the
 * entry at that index. The open message is remembered by list index plus object index and kind, so
 * any change of the list must close it first.
 */
#include "engine/html/tags/message_context.h"

#include <algorithm>

#include "engine/html/tags/object_context.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/store/content/mail_searcher.h"
#include "platform/text_case.h"

namespace {

bool Is(const char* identifier, const char* keyword) { return platform::EqualsNoCase(identifier, keyword); }

}  // namespace

void TMessageContext::Reset() {
  CloseMessage();
  entries_.clear();
  list_object_index_ = -1;
  list_object_kind_ = -1;
  cursor_.set_current(-1);
}

void TMessageContext::CloseMessage() {
  if (mail_.IsOpen()) mail_.Close();
  open_index_ = -1;
  open_object_index_ = -1;
  open_object_kind_ = -1;
}

// Closing comes before clearing because open_index_ points into entries_. As an example, if the
// searcher finds 1, 2 and 3, and 3 replies to 1, reversing gives 3, 2, 1 and ThreadOrder then
// gives 2, 3, 1.
void TMessageContext::Build(TObjectContext& objects) {
  CloseMessage();
  entries_.clear();
  TMailSearcher searcher(objects.open_object());
  for (int found = searcher.GetFirst(); found; found = searcher.GetNext()) {
    MessageListEntry entry;
    entry.number = searcher.Index();
    entry.link_id = searcher.LinkId();
    entry.subject.assign(searcher.Subject(), std::min<size_t>(std::char_traits<char>::length(searcher.Subject()), 127));
    entries_.push_back(std::move(entry));
  }
  std::reverse(entries_.begin(), entries_.end());
  list_object_index_ = objects.open_index();
  list_object_kind_ = objects.open_kind();
  ThreadOrder(entries_);
}

int32_t TMessageContext::Resolve(const char* identifier, TObjectContext& objects) {
  if (!objects.open_object()) return -1;
  if (list_object_index_ != objects.open_index() || list_object_kind_ != objects.open_kind()) Build(objects);
  const int32_t n = static_cast<int32_t>(entries_.size());
  const int32_t current = cursor_.current();
  const bool has_current = cursor_.has_current();
  int32_t step = -1;
  // Step words and keywords are tried before subjects, so a message whose subject is "First"
  // cannot be selected by that subject.
  if (cursor_.ResolveStep(identifier, n, &step)) return step;
  // -2 travels through OpenAt as -1, which asks for a repetition; once the cursor has a current
  // item, the same identifier gives that item instead.
  if (identifier[0] == '\0' || Is(identifier, "*") || Is(identifier, "All")) return has_current ? current : -2;
  if (Is(identifier, "First") || Is(identifier, "Oldest")) return n > 0 ? n - 1 : -1;
  if (Is(identifier, "Last") || Is(identifier, "Newest") || Is(identifier, "Latest")) return n > 0 ? 0 : -1;
  return FindMessageBySubject(entries_, identifier);
}

int TMessageContext::OpenAt(int32_t index, TObjectContext& objects) {
  TForum* object = objects.open_object();
  if (!object) return 0;
  // The same index in another object is another message, so all three values must match for the
  // open item to be kept.
  if (open_index_ >= 0 &&
      (open_index_ != index || open_object_index_ != objects.open_index() ||
       open_object_kind_ != objects.open_kind())) {
    CloseMessage();
  }
  if (open_index_ >= 0) return 1;
  if (index >= 0 && index < static_cast<int32_t>(entries_.size())) {
    const uint32_t number = entries_[static_cast<size_t>(index)].number;
    if (object->OpenMessage(number, &mail_) && mail_.IsOpen()) {
      open_index_ = index;
      open_object_index_ = objects.open_index();
      open_object_kind_ = objects.open_kind();
      return 1;
    }
    // mail_ may be open even though the call failed; closing it keeps it in step with open_index_,
    // which is still -1 here.
    if (mail_.IsOpen()) mail_.Close();
    SetTagError("Cannot open message %d in %s", static_cast<int>(number), object->String("Name"));
    return 0;
  }
  return index == -2 ? -1 : 0;
}
