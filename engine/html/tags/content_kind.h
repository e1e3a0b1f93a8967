// The kinds of content object that template tags read, the object each kind
// opens and its default object name.
#pragma once

#include <brontel/forum.h>

#include <cstdint>
#include <memory>

enum TContentKind : int32_t {
  kKindForum = 1,
  kKindContributor = 2,
  kKindResourceList = 3,
  kKindSurveyQuestion = 4,
};

// Ends a content object through its destructor slot, whatever its kind.
struct TContentObjectDeleter {
  void operator()(TForum* object) const { object->Destroy(TForum::kCloseFlags); }
};
using TContentObjectPtr = std::unique_ptr<TForum, TContentObjectDeleter>;

// A closed object of the kind: a TLinkList for 3, a TSurveyQuestion for 4,
// a plain TForum for every other value; null when memory ran out.
TContentObjectPtr NewContentObject(int32_t kind);
// "resource list" (3), "survey question" (4), "contributor" (2), else
// "message forum".
const char* DefaultObjectName(int32_t kind);
