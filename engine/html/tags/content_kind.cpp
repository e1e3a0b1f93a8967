/*
 * Maps a content kind number to a new object and to a default name, with the forum as the fallback
 * for numbers that have no case.
 */
#include "engine/html/tags/content_kind.h"

#include <brontel/contributor.h>

#include <new>

TContentObjectPtr NewContentObject(int32_t kind) {
  switch (kind) {
    case kKindResourceList:
      return TContentObjectPtr(new (std::nothrow) TLinkList);
    case kKindSurveyQuestion:
      return TContentObjectPtr(new (std::nothrow) TSurveyQuestion);
    default:
      // Kind 2 lands here as well: a contributor is opened as a plain TForum, although
      // DefaultObjectName has a name of its own for it.
      return TContentObjectPtr(new (std::nothrow) TForum);
  }
}

const char* DefaultObjectName(int32_t kind) {
  switch (kind) {
    case kKindContributor:
      return "contributor";
    case kKindResourceList:
      return "resource list";
    case kKindSurveyQuestion:
      return "survey question";
    default:
      return "message forum";
  }
}
