#include "engine/html/tags/content_kind.h"

#include <brontel/contributor.h>

TContentObjectPtr NewContentObject(int32_t kind) {
  switch (kind) {
    case kKindResourceList:
      return TContentObjectPtr(new TLinkList());
    case kKindSurveyQuestion:
      return TContentObjectPtr(new TSurveyQuestion());
    default:
      return TContentObjectPtr(new TForum());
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
