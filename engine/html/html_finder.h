// THTMLFinder: searches over one document for tags by name, by tag id and by
// attribute, for tag pairs and blocks, and for runs of words. It refers to
// the document and owns nothing; make it on the stack for one job. Results
// are element indices and spans (html_span.h) that stay meaningful until the
// document changes. Name comparisons ignore case.
//
// "previous" is the index after which a search starts (-1: at the start of
// the range); ranges are inclusive, first -1 meaning the whole document; a
// kind mask takes kKindStartTag, kKindEndTag or both (kKindTag).
#pragma once

#include <cstdint>

#include "engine/html/html_span.h"

class THTMLDocument;

class THTMLFinder {
 public:
  explicit THTMLFinder(THTMLDocument& document) : document_(document) {}
  virtual ~THTMLFinder() = default;
  THTMLFinder(const THTMLFinder&) = delete;
  THTMLFinder& operator=(const THTMLFinder&) = delete;

  // --- Tags (html_finder.cpp) ---
  // The next element after previous, within range, of a kind in the mask
  // whose tag name is `name` (the whole name, up to the tag text's first
  // blank). -1 when none.
  int32_t FindNamedElement(const char* name, int kinds, int32_t previous, THTMLRange range = {});
  // The same by tag id (html_element_class.h).
  int32_t FindElementById(int tag_id, int kinds, int32_t previous, THTMLRange range = {});

  // A start tag named `name` and the end of its content. When previous is a
  // result (first not -1) and the element at its end is a start tag, that
  // tag is taken, so that a caller can walk blocks that end at the next
  // start tag; otherwise the next start tag of that name after previous.end.
  // The content starts after it; its end is the next element of that name,
  // an end tag (nested false) or a start or end tag (nested true), searched
  // from the second element after the start tag on. With no end, the content
  // runs to the range's end when a range was given or the document is
  // complete, else (-1, -1). (-1, -1) also when no start tag is found or
  // previous.end is at or beyond the range's last index.
  THTMLBlock FindTagPair(const char* name, THTMLBlock previous, THTMLRange range, bool nested);
  // The same by tag id.
  THTMLBlock FindTagPairById(int tag_id, THTMLBlock previous, THTMLRange range, bool nested);

  // --- Attributes (html_finder_attributes.cpp) ---
  // The next start tag named `tag` after previous and the span of its
  // attribute `attribute`; (-1, -1, -1) when that tag lacks it (later tags
  // are not examined) or there is no such tag.
  THTMLElementSpan FindTagAttribute(const char* tag, const char* attribute, int32_t previous);
  // The next start tag of any name after previous that carries `attribute`.
  THTMLElementSpan FindNextAttribute(const char* attribute, int32_t previous);
  // The same, the attribute's value (as stored) also equal to `value`.
  THTMLElementSpan FindNextAttributeValue(const char* attribute, const char* value, int32_t previous);
  // The attribute after `from` (an element and an attribute name span), in
  // that tag or in the next start tags; from.index -1 starts at element 0.
  THTMLElementSpan FindAttributeAfter(THTMLElementSpan from);

  // --- Words (html_finder_words.cpp) ---
  // The first run of word elements within range whose texts equal the
  // blank-separated words of `phrase`, ignoring case; (-1, -1) when none.
  THTMLBlock FindPhrase(const char* phrase, THTMLRange range = {});
  // The longest run of consecutive word elements within range (the first
  // of equal runs); (-1, -1) when the range holds no word.
  THTMLBlock FindLongestWordRun(THTMLRange range = {});

  // --- Blocks (html_finder_blocks.cpp) ---
  // The nesting-aware sibling of FindTagPairById. The start tag is found as
  // there. From the second content element on, with a depth from 0: a start
  // tag on the ignore list deepens; a start tag of the block's id ends the
  // block at depth 0 when flat, deepens when nested; an end tag on the
  // ignore list rises, and at depth -1 (the enclosing list or table closes)
  // the block ends one element before it; an end tag of the block's id ends
  // it at depth 0, else rises when nested. With no end, the block runs to the
  // range's end when a range was given or the document is complete, else
  // (-1, -1).
  THTMLBlock FindBlock(int tag_id, const int* ignore, int ignore_count, THTMLBlock previous, THTMLRange range,
                       bool flat);
  // The innermost block of tag_id whose content holds `marker`
  // (THTMLDocument::ContainsText): the first such block, narrowed to the
  // blocks inside it that hold it. With widen, its start tag and an end tag
  // that ended it are included; a line break right behind it always is.
  // Returns (first, end), end exclusive; (-1, -1) when none holds it.
  THTMLBlock FindEnclosingBlock(const char* marker, int tag_id, const int* ignore, int ignore_count, bool widen,
                                bool flat);
  // The row that a repeat block repeats around `marker`: the fragment
  // between "<!--StartFragment-->" and "<!--EndFragment-->"; else the
  // table row or the list item (the list item when it lies inside the row),
  // passing over nested tables and lists; else the paragraph. (-1, -1) when
  // none holds it.
  THTMLBlock FindRepeatBlock(const char* marker);

 private:
  // A tag by name (when name is not null) or by id.
  struct TagMatch {
    const char* name;
    int tag_id;
  };
  bool Matches(const TagMatch& tag, int32_t index) const;
  // The next element after previous within range, of a kind in the mask,
  // that is the tag; -1 when none.
  int32_t FindMatching(const TagMatch& tag, int kinds, int32_t previous, THTMLRange range);
  // The start tag that a pair or block search after previous takes, or -1.
  int32_t PairStart(const TagMatch& tag, THTMLBlock previous, THTMLRange range);
  THTMLBlock FindPair(const TagMatch& tag, THTMLBlock previous, THTMLRange range, bool nested);
  // The range with first -1 made the whole document and last kept within it.
  THTMLRange Resolve(THTMLRange range) const;
  // Whether a search with this range counts the document as complete: a
  // range was given, or the document's complete flag is set.
  bool CountsAsComplete(THTMLRange range) const;

  THTMLDocument& document_;
};
