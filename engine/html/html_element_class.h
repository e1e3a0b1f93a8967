// The element classes of a document and the one-byte class code that the
// first byte of every element record holds. Records move as plain bytes, so a
// class is a code, not a C++ object with a vtable: THTMLElement dispatches on
// the code.
#pragma once

#include <cstdint>

// Element kinds, as bits so that a search can ask for several at once.
enum THTMLKind : int {
  kKindWord = 1,
  kKindStartTag = 2,
  kKindEndTag = 4,
  kKindTag = kKindStartTag | kKindEndTag,
  kKindLineBreak = 8,
  kKindSpace = 16,
};

// Tag ids, the same for a start tag and its end tag. There is no id 9.
enum THTMLTagId : int {
  kTagGeneric = 1,  // any other name
  kTagP = 2,
  kTagBR = 3,
  kTagLI = 4,
  kTagOL = 5,
  kTagUL = 6,
  kTagA = 7,
  kTagTITLE = 8,
  kTagCITE = 10,
  kTagTABLE = 11,
  kTagTR = 12,
  kTagHR = 13,
  kTagBLOCKQUOTE = 14,
  kTagIMG = 15,
  kTagComment = 16,   // a start tag whose text begins with "!"
  kTagFragment = 17,  // "!--StartFragment--" and "!--EndFragment--"
};

// Class codes. A start tag's code is kClassStartTag + its tag id: THTMLTag
// (id 1), its per-name subclasses (ids 2-15), THTMLCommentTag (16) and
// THTMLFragmentStart (17). An end tag's code is kClassEndTag + its tag id:
// THTMLEndTag (1), its per-name subclasses (2-15) and THTMLFragmentEnd (17).
constexpr uint8_t kClassSpace = 1;      // THTMLSpace
constexpr uint8_t kClassLineBreak = 2;  // THTMLLineBreak
constexpr uint8_t kClassWord = 3;       // THTMLWord
constexpr uint8_t kClassStartTag = 0x20;
constexpr uint8_t kClassEndTag = 0x40;

// The class of a start tag with the given text (between "<" and ">"),
// chosen by the tag's name: the text up to its first blank.
uint8_t StartTagClass(const char* text, int length);
// The class of an end tag with the given text (between "</" and ">").
uint8_t EndTagClass(const char* text, int length);
