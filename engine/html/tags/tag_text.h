// The parts of a template tag's text:
//   [prefix "." [prefix "." ...]] name ["(" argument ["," argument ...] ")"]
// split in place in a buffer of the object's own, so that no tag allocates.
#pragma once

class THTMLDocument;

struct TTagText {
  static constexpr int kBufferSize = 1024;
  static constexpr int kMaxPrefixes = 16;
  static constexpr int kMaxArguments = 16;

  char buffer[kBufferSize];
  // Each a terminated text in buffer.
  const char* prefixes[kMaxPrefixes];
  int prefix_count;
  const char* arguments[kMaxArguments];
  int argument_count;
  const char* name;
  int name_length;
};

// Copies `length` bytes of `text` (cut to the buffer), decodes URL escapes
// when the tag stood inside markup, then character entities (both up to the
// first "?"), and splits the copy:
// - arguments: the text between the last "(" and the last ")" when at least
//   one character lies between them, split at "," into at most 16 (the
//   sixteenth keeps the rest, commas included), each without its leading
//   blanks; otherwise there are none and the parentheses stay in the name;
// - prefixes: the name part is cut at "." at most 16 times; the rest is the
//   name.
void SplitTagText(const char* text, int length, bool in_markup, TTagText& parts);
