// The finder's searches for start tags by their attributes.
#include <algorithm>

#include "engine/html/html_attributes.h"
#include "engine/html/html_document.h"
#include "engine/html/html_element_class.h"
#include "engine/html/html_finder.h"

namespace {

// The first start tag after previous in which `find` finds a span.
template <typename Find>
THTMLElementSpan NextStartTagWith(THTMLDocument& document, int32_t previous, Find find) {
  // Passing a found index back resumes at the following element, so a tag is reported at most
  // once. The lower bound keeps the scan from starting below element 0.
  for (int32_t i = std::max(previous + 1, 0); i < document.ElementCount(); ++i) {
    const THTMLElement element = document.Element(i);
    if (element.Kind() != kKindStartTag) continue;
    const THTMLSpan span = find(element);
    if (span.Found()) return {i, span};
  }
  return {};
}

}  // namespace

THTMLElementSpan THTMLFinder::FindTagAttribute(const char* tag, const char* attribute, int32_t previous) {
  const int32_t index = FindNamedElement(tag, kKindStartTag, previous);
  if (index == -1) return {};
  const THTMLSpan span = FindAttribute(document_.Element(index), attribute);
  // This is the same empty result as for a missing tag, so a caller cannot tell the two cases
  // apart.
  if (!span.Found()) return {};
  return {index, span};
}

THTMLElementSpan THTMLFinder::FindNextAttribute(const char* attribute, int32_t previous) {
  return NextStartTagWith(document_, previous, [&](THTMLElement element) { return FindAttribute(element, attribute); });
}

THTMLElementSpan THTMLFinder::FindNextAttributeValue(const char* attribute, const char* value, int32_t previous) {
  return NextStartTagWith(document_, previous,
                          [&](THTMLElement element) { return FindAttributeWithValue(element, attribute, value); });
}

THTMLElementSpan THTMLFinder::FindAttributeAfter(THTMLElementSpan from) {
  int32_t index = std::max(from.index, 0);
  // With index -1 the span is dropped, since it would otherwise be applied to element 0.
  THTMLSpan after = from.index == -1 ? THTMLSpan{} : from.span;
  // The given span belongs to the first element only, so the step clears it and later tags are
  // searched from behind their names. Starting from an attribute of tag 7, the rest of tag 7 comes
  // first, then tag 8 from its first attribute.
  for (; index < document_.ElementCount(); ++index, after = {}) {
    const THTMLElement element = document_.Element(index);
    if (element.Kind() != kKindStartTag) continue;
    const THTMLSpan span = NextAttribute(element, after.Found() ? after : TagNameSpan(element));
    if (span.Found()) return {index, span};
  }
  return {};
}
