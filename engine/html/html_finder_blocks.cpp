// The finder's block searches: the rows around a repeat block's marker.
#include <algorithm>

#include "engine/html/html_document.h"
#include "engine/html/html_element_class.h"
#include "engine/html/html_finder.h"

namespace {

// An empty list may be passed as nullptr with count 0; the search then covers nothing and the
// result is false.
bool IsIgnored(int tag_id, const int* ignore, int ignore_count) {
  return std::find(ignore, ignore + ignore_count, tag_id) != ignore + ignore_count;
}

// The lists and tables that a row search passes over whole.
constexpr int kTableIgnore[] = {kTagTABLE};
// FindRepeatBlock passes the lengths of these lists as plain numbers, so adding a tag here means
// changing the count there.
constexpr int kListIgnore[] = {kTagOL, kTagUL};

}  // namespace

// One depth counter serves the ignored tags and, when not flat, the block's own tag. For flat rows
// with TABLE ignored, an inner TABLE start gives depth 1, the TR tags inside it change nothing,
// and its end tag restores 0, where the next TR tag ends the row.
THTMLBlock THTMLFinder::FindBlock(int tag_id, const int* ignore, int ignore_count, THTMLBlock previous,
                                  THTMLRange range, bool flat) {
  const int32_t start = PairStart({nullptr, tag_id}, previous, range);
  if (start == -1) return {};
  const THTMLRange within = Resolve(range);
  int depth = 0;
  for (int32_t i = start + 2; i <= within.last; ++i) {
    const THTMLElement element = document_.Element(i);
    const int kind = element.Kind();
    if ((kind & kKindTag) == 0) continue;
    const int id = element.TagId();
    if (kind == kKindStartTag) {
      if (IsIgnored(id, ignore, ignore_count)) ++depth;
      else if (id == tag_id && flat && depth == 0) return {start + 1, i};
      else if (id == tag_id && !flat) ++depth;
    } else if (IsIgnored(id, ignore, ignore_count)) {
      // Ending at i would let the widening in FindEnclosingBlock take in the enclosing list's or
      // table's own end tag. As i is at least start + 2, the block can be empty but never
      // reversed.
      if (--depth == -1) return {start + 1, i - 1};  // the enclosing list or table closes
    } else if (id == tag_id) {
      if (depth == 0) return {start + 1, i};
      if (!flat) --depth;
    }
  }
  if (CountsAsComplete(range)) return {start + 1, within.last + 1};
  return {};
}

THTMLBlock THTMLFinder::FindEnclosingBlock(const char* marker, int tag_id, const int* ignore, int ignore_count,
                                           bool widen, bool flat) {
  auto holds_marker = [&](THTMLBlock block) {
    return document_.ContainsText(block.first, block.end, 0, marker, -1) != 0;
  };
  THTMLBlock block;
  // Each block found ends beyond the one before it, so this loop comes to an end.
  do {
    block = FindBlock(tag_id, ignore, ignore_count, block, {}, flat);
  } while (block.Found() && !holds_marker(block));
  if (!block.Found()) return {};
  // Narrow to the innermost block that holds the marker.
  for (bool narrowed = true; narrowed;) {
    narrowed = false;
    const THTMLRange inside{block.first, block.end};
    // Inner content starts after a start tag inside the block, so block.first grows with each
    // narrowing and the outer loop must finish.
    for (THTMLBlock inner = FindBlock(tag_id, ignore, ignore_count, {}, inside, flat); inner.Found();
         inner = FindBlock(tag_id, ignore, ignore_count, inner, inside, flat)) {
      if (holds_marker(inner)) {
        block = inner;
        narrowed = true;
        break;
      }
    }
  }
  const int32_t count = document_.ElementCount();
  if (widen) {
    if (block.first > 0) --block.first;
    // Content {5, 9} with an end tag at 9 becomes {4, 10}. A start tag that ended a flat block
    // stays outside. The end may equal the element count, hence the test before the element is
    // read.
    if (block.end < count && document_.Element(block.end).Kind() == kKindEndTag) ++block.end;
  }
  if (block.end < count && document_.Element(block.end).Kind() == kKindLineBreak) ++block.end;
  return block;
}

THTMLBlock THTMLFinder::FindRepeatBlock(const char* marker) {
  const THTMLBlock fragment = FindEnclosingBlock(marker, kTagFragment, nullptr, 0, true, false);
  if (fragment.Found()) return fragment;
  const THTMLBlock row = FindEnclosingBlock(marker, kTagTR, kTableIgnore, 1, true, true);
  const THTMLBlock item = FindEnclosingBlock(marker, kTagLI, kListIgnore, 2, true, true);
  if (!row.Found() && !item.Found()) return FindEnclosingBlock(marker, kTagP, nullptr, 0, true, true);
  if (!row.Found()) return item;
  if (!item.Found()) return row;
  // A row {10, 30} with an item {15, 20} gives the item; if the item is {5, 40}, the row lies
  // inside it and is returned.
  return item.first >= row.first && item.end <= row.end ? item : row;
}
