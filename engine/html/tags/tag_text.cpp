/*
 * Copies a tag text, decodes the copy and cuts it by writing terminators over its separators, so
 * the results are pointers into parts.buffer and hold only as long as parts does. Arguments are
 * cut off before prefixes, so a "." inside an argument is not taken for the end of a prefix.
 */
#include "engine/html/tags/tag_text.h"

#include <cstring>

#include "engine/html/html_escape.h"

namespace {

// Cuts `text` at each "," into at most kMaxArguments arguments without their
// leading blanks.
void SplitArguments(char* text, TTagText& parts) {
  parts.argument_count = 0;
  while (true) {
    while (*text == ' ') ++text;
    parts.arguments[parts.argument_count++] = text;
    // Stops before a seventeenth entry could be written past the array.
    if (parts.argument_count == TTagText::kMaxArguments) return;
    char* comma = std::strchr(text, ',');
    if (!comma) return;
    *comma = '\0';
    text = comma + 1;
  }
}

void SplitPrefixes(char* text, TTagText& parts) {
  parts.prefix_count = 0;
  char* dot;
  while (parts.prefix_count < TTagText::kMaxPrefixes && (dot = std::strchr(text, '.')) != nullptr) {
    *dot = '\0';
    parts.prefixes[parts.prefix_count++] = text;
    text = dot + 1;
  }
  parts.name = text;
  parts.name_length = static_cast<int>(std::strlen(text));
}

}  // namespace

void SplitTagText(const char* text, int length, bool in_markup, TTagText& parts) {
  if (length < 0) length = 0;
  if (length > TTagText::kBufferSize - 1) length = TTagText::kBufferSize - 1;
  std::memcpy(parts.buffer, text, static_cast<size_t>(length));
  parts.buffer[length] = '\0';
  if (in_markup) DecodeURL(parts.buffer);
  DecodeEntities(parts.buffer);

  char* open = std::strrchr(parts.buffer, '(');
  char* close = std::strrchr(parts.buffer, ')');
  parts.argument_count = 0;
  // "SIZE()" gives a difference of 1 and stays whole as the name; "SIZE(x)" gives 2 and the one
  // argument "x".
  if (open && close && close - open >= 2) {
    *open = '\0';
    *close = '\0';
    SplitArguments(open + 1, parts);
  }
  SplitPrefixes(parts.buffer, parts);
}
