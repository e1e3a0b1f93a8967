/*
 * Compares a tag's name with template text and writes the tag back as its own text.
 */
#include "engine/html/tags/tag.h"

#include <cstring>

#include "engine/html/html_document.h"
#include "platform/text_case.h"

int TTag::WriteLiteral(THTMLDocument& document) const {
  document.SetFlags(THTMLDocument::kFlagLiteral);
  document.Write("$", 1);
  document.Write(name_, static_cast<int>(std::strlen(name_)));
  document.Write("$", 1);
  document.ClearFlags(THTMLDocument::kFlagLiteral);
  return 1;
}

bool TTag::Matches(const char* text, int length) const {
  // Lengths are compared first, so a name never matches a text that is merely its beginning; a
  // negative length is refused before the cast would make it huge.
  return length >= 0 && std::strlen(name_) == static_cast<size_t>(length) &&
         platform::CompareNoCaseN(name_, text, static_cast<size_t>(length)) == 0;
}
