// The finder's searches for runs of words.
#include <cstring>

#include "engine/html/html_document.h"
#include "engine/html/html_element_class.h"
#include "engine/html/html_finder.h"
#include "engine/store/text/strings.h"
#include "platform/text_case.h"

namespace {

bool IsWord(THTMLDocument& document, int32_t index) { return document.Element(index).Kind() == kKindWord; }

// The word points into the phrase and is not terminated at its end, so the lengths must agree
// before the bounded comparison.
bool WordEquals(THTMLElement element, const char* word, int32_t length) {
  return element.Kind() == kKindWord && element.TextLength() == length &&
         platform::CompareNoCaseN(element.Text(), word, static_cast<size_t>(length)) == 0;
}

}  // namespace

THTMLBlock THTMLFinder::FindPhrase(const char* phrase, THTMLRange range) {
  const THTMLRange within = Resolve(range);
  for (int32_t first = within.first; first <= within.last; ++first) {
    int32_t index = first;
    int32_t start = 0;
    // The splitter's progress is set up anew for each candidate start, so the phrase is read from
    // its beginning every time.
    int32_t position = -1;
    int32_t length = 0;
    bool any = false;
    bool equal = true;
    while (NextWord(phrase, &start, &position, &length)) {
      any = true;
      // The bound is tested before the element is read. Any element that is not a word, such as a
      // tag in between, breaks the match.
      if (index > within.last || !WordEquals(document_.Element(index), phrase + start, length)) {
        equal = false;
        break;
      }
      ++index;
    }
    // A phrase without words would otherwise count as an empty match at the first element.
    if (!any) return {};
    if (equal) return {first, index};
  }
  return {};
}

THTMLBlock THTMLFinder::FindLongestWordRun(THTMLRange range) {
  const THTMLRange within = Resolve(range);
  THTMLBlock longest;
  for (int32_t i = within.first; i <= within.last;) {
    if (!IsWord(document_, i)) {
      ++i;
      continue;
    }
    int32_t end = i;
    while (end <= within.last && IsWord(document_, end)) ++end;
    // The strict comparison keeps the earlier of equal runs: three words at 2 and three at 8 give
    // {2, 5}.
    if (!longest.Found() || end - i > longest.end - longest.first) longest = {i, end};
    i = end;
  }
  return longest;
}
