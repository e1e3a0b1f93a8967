// Positions that the attribute functions and the finder exchange.
//
// A span is a pair of byte offsets into one tag element's text (the text
// between "<" and ">", without the "/" of an end tag), end exclusive; (-1, -1)
// means none. An element span adds the element's index; (-1, -1, -1) is none.
//
// The finder takes inclusive ranges of element indices (first -1 means the
// whole document) and returns blocks: the index of a block's first content
// element and the index of the element that ended it, which is not part of
// the content, so a block passes straight to the document's exclusive ranges
// (GetText, RemoveElements).
#pragma once

#include <cstdint>

struct THTMLSpan {
  int32_t start = -1;
  int32_t end = -1;

  bool Found() const { return start != -1; }
  // 0 for none and for a span whose end lies before its start.
  int32_t Length() const { return end > start ? end - start : 0; }
  friend bool operator==(const THTMLSpan&, const THTMLSpan&) = default;
};

struct THTMLElementSpan {
  int32_t index = -1;
  THTMLSpan span;

  bool Found() const { return index != -1; }
  friend bool operator==(const THTMLElementSpan&, const THTMLElementSpan&) = default;
};

// Elements first to last, both included; first -1 means the whole document.
struct THTMLRange {
  int32_t first = -1;
  int32_t last = -1;
};

// Content first and the index of the element that ended the block; (-1, -1)
// when there is none. Handed back to a search as its previous pair, `end`
// is the index after which the next search starts.
struct THTMLBlock {
  int32_t first = -1;
  int32_t end = -1;

  bool Found() const { return first != -1; }
  friend bool operator==(const THTMLBlock&, const THTMLBlock&) = default;
};
