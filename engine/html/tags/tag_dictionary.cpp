/*
 * Owns the tags and finds them by a linear walk, which Resolve uses to have the matching tag write
 * itself back.
 */
#include "engine/html/tags/tag_dictionary.h"

#include "platform/text_case.h"

int TTagDictionary::Add(std::unique_ptr<TTag> tag) {
  if (!tag) return 0;
  tags_.push_back(std::move(tag));
  return 1;
}

TTag* TTagDictionary::FindTag(const char* text, int length) const {
  for (const auto& tag : tags_) {
    if (tag->Matches(text, length)) return tag.get();
  }
  return nullptr;
}

int TTagDictionary::Remove(const char* name) {
  for (auto it = tags_.begin(); it != tags_.end(); ++it) {
    if (platform::EqualsNoCase((*it)->name(), name)) {
      // Erasing deletes the tag, so pointers that FindTag gave for it become invalid. The iterator
      // does too, hence the immediate return.
      tags_.erase(it);
      return 1;
    }
  }
  return 0;
}

int TTagDictionary::Resolve(THTMLDocument& document, const char* text, int length) {
  TTag* tag = FindTag(text, length);
  return tag ? tag->WriteLiteral(document) : 0;
}
