/*
 * Keeps the element list and the state beside it through construction, reset, insertion and
 * removal by index.
 */
#include "engine/html/html_document.h"

#include <algorithm>

#include "engine/html/html_creator.h"

namespace {

// Blocks of 4096 bytes, growing by 4096.
constexpr int32_t kElementBlock = 1024;

TTime NewestTimeAtStart() { return TTime(1900, 1, 1, 0, 0, 0); }

}  // namespace

THTMLDocument::THTMLDocument()
    : elements_(kElementBlock, kElementBlock, false), newest_time_(NewestTimeAtStart()) {}

THTMLDocument::~THTMLDocument() = default;

void THTMLDocument::Clear() {
  elements_.Clear();
  flags_ = 0;
  insertion_point_ = -1;
  newest_time_ = NewestTimeAtStart();
}

// Unlike AddElement, leaves insertion_point_ where it is, even when the new element lands before
// it.
int32_t THTMLDocument::InsertElement(const THTMLCreator& creator, int32_t index) {
  return index == -1 ? elements_.Add(creator) : elements_.Insert(creator, index);
}

void THTMLDocument::RemoveElements(int32_t first, int32_t last) {
  first = std::max(first, 0);
  last = std::min(last, elements_.Count());
  // An empty or reversed range, such as 5 to 3, removes nothing.
  if (first < last) elements_.DeleteRange(first, last);
}
