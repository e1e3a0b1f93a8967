// The document-wide link operations over the four link attributes.
#include "engine/html/html_attributes.h"
#include "engine/html/html_document.h"
#include "engine/html/html_element_class.h"
#include "engine/html/html_finder.h"
#include "engine/html/html_link_walk.h"
#include "engine/html/link_path.h"
#include "platform/text_case.h"

namespace {

// The next A end tag after the A start tag at index, or -1 when another A
// start tag or the end of the document comes first.
int32_t MatchingAnchorEnd(THTMLDocument& document, int32_t index) {
  THTMLFinder finder(document);
  const int32_t end = finder.FindNamedElement("A", kKindTag, index);
  return end != -1 && document.Element(end).Kind() == kKindEndTag ? end : -1;
}

}  // namespace

void THTMLDocument::RemoveEmptyLinks() {
  ForEachLink(*this, [&](THTMLElementSpan found, const char* value) {
    if (value[0] != '\0') return found.index;
    if (Element(found.index).TagId() != kTagA) {
      RemoveAttribute(found.index, found.span);
      return found.index;
    }
    const int32_t end = MatchingAnchorEnd(*this, found.index);
    if (end != -1) RemoveElements(end, end + 1);
    RemoveElements(found.index, found.index + 1);
    return found.index - 1;  // the element that moved into its place is examined too
  });
}

int THTMLDocument::ReplaceLink(const char* old_link, const char* new_link) {
  int changed = 0;
  ForEachLink(*this, [&](THTMLElementSpan found, const char* value) {
    if (platform::CompareNoCase(value, old_link) == 0) {
      SetAttributeValue(found.index, found.span, new_link);
      changed = 1;
    }
    return found.index;
  });
  return changed;
}

int THTMLDocument::HasLink(const char* link) {
  int has = 0;
  ForEachLink(*this, [&](THTMLElementSpan found, const char* value) {
    if (platform::CompareNoCase(value, link) == 0) has = 1;
    return has ? ElementCount() : found.index;
  });
  return has;
}

int THTMLDocument::StripLinkPaths() {
  int changed = 0;
  ForEachLink(*this, [&](THTMLElementSpan found, char* value) {
    if (IsLocalLink(value) && StripLinkPath(value)) {
      SetAttributeValue(found.index, found.span, value);
      changed = 1;
    }
    return found.index;
  });
  return changed;
}
