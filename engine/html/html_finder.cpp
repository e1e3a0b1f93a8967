/*
 * Scans a document's elements forward for tags and for the content between a start tag and its
 * end. Searches by name and by id differ only in the TagMatch they build, then share FindMatching
 * and FindPair; PairStart also picks the opening tag for FindBlock. Ranges include their last
 * index while blocks exclude their end, so a block that runs to the end of its range ends at last
 * + 1. No search position is kept: a caller continues by passing the earlier result back as
 * previous.
 */
#include "engine/html/html_finder.h"

#include <algorithm>
#include <cstring>

#include "engine/html/html_document.h"
#include "engine/html/html_element_class.h"
#include "platform/text_case.h"

namespace {

// Whether the tag text's name (up to its first blank) is `name`.
bool HasTagName(THTMLElement element, const char* name) {
  // The length test comes first so that the comparison stays inside the tag text. Looking for "A",
  // the text "AREA" fails because its second character is not a blank.
  const size_t length = std::strlen(name);
  const size_t text_length = static_cast<size_t>(element.TextLength());
  if (text_length < length || platform::CompareNoCaseN(element.Text(), name, length) != 0) return false;
  return text_length == length || element.Text()[length] == ' ';
}

}  // namespace

THTMLRange THTMLFinder::Resolve(THTMLRange range) const {
  // An empty document gives last index -1 and so the range {0, -1}, over which the scans take no
  // step.
  const int32_t last_index = document_.ElementCount() - 1;
  if (range.first == -1) return {0, last_index};
  return {range.first, std::min(range.last, last_index)};
}

bool THTMLFinder::CountsAsComplete(THTMLRange range) const {
  return range.first != -1 || (document_.flags() & THTMLDocument::kFlagComplete) != 0;
}

bool THTMLFinder::Matches(const TagMatch& tag, int32_t index) const {
  const THTMLElement element = document_.Element(index);
  if ((element.Kind() & kKindTag) == 0) return false;
  return tag.name != nullptr ? HasTagName(element, tag.name) : element.TagId() == tag.tag_id;
}

int32_t THTMLFinder::FindMatching(const TagMatch& tag, int kinds, int32_t previous, THTMLRange range) {
  const THTMLRange within = Resolve(range);
  for (int32_t i = std::max(previous + 1, within.first); i <= within.last; ++i) {
    if ((document_.Element(i).Kind() & kinds) != 0 && Matches(tag, i)) return i;
  }
  return -1;
}

int32_t THTMLFinder::FindNamedElement(const char* name, int kinds, int32_t previous, THTMLRange range) {
  return FindMatching({name, 0}, kinds, previous, range);
}

int32_t THTMLFinder::FindElementById(int tag_id, int kinds, int32_t previous, THTMLRange range) {
  return FindMatching({nullptr, tag_id}, kinds, previous, range);
}

int32_t THTMLFinder::PairStart(const TagMatch& tag, THTMLBlock previous, THTMLRange range) {
  const THTMLRange within = Resolve(range);
  // Without a previous block this is the index before the range, so the range's first element is
  // examined too.
  const int32_t previous_last = previous.first == -1 ? within.first - 1 : previous.end;
  if (previous_last >= within.last) return -1;
  if (previous.first != -1 && previous_last >= 0 && document_.Element(previous_last).Kind() == kKindStartTag) {
    return previous_last;
  }
  return FindMatching(tag, kKindStartTag, previous_last, range);
}

THTMLBlock THTMLFinder::FindPair(const TagMatch& tag, THTMLBlock previous, THTMLRange range, bool nested) {
  const int32_t start = PairStart(tag, previous, range);
  if (start == -1) return {};
  // With the start tag at 4, elements from 6 on are examined; an end found at 9 gives {5, 9}.
  const int32_t end = FindMatching(tag, nested ? kKindTag : kKindEndTag, start + 1, range);
  if (end != -1) return {start + 1, end};
  if (CountsAsComplete(range)) return {start + 1, Resolve(range).last + 1};
  return {};
}

THTMLBlock THTMLFinder::FindTagPair(const char* name, THTMLBlock previous, THTMLRange range, bool nested) {
  return FindPair({name, 0}, previous, range, nested);
}

THTMLBlock THTMLFinder::FindTagPairById(int tag_id, THTMLBlock previous, THTMLRange range, bool nested) {
  return FindPair({nullptr, tag_id}, previous, range, nested);
}
