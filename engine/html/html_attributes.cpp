/*
 * Walks the bytes of a tag text with offsets, without building a list of attributes. TagText
 * supplies the token steps; NextAttribute combines them to get from one name to the next, and the
 * Find functions repeat that until a name matches. The value functions start again from a name's
 * offset and return a span, which CopySpan copies raw and DecodeAttributeValue decodes. A missing
 * span is refused by the walking functions, so their results can be chained.
 */
#include "engine/html/html_attributes.h"

#include <cstring>

#include "engine/html/entity_table.h"
#include "engine/html/hex_bytes.h"
#include "platform/text_case.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '='; }

// A tag text and the walk over its tokens.
class TagText {
 public:
  // Keeps only a pointer into the element's text, so it must not outlive that text.
  explicit TagText(THTMLElement element) : text_(element.Text()), length_(element.TextLength()) {}

  int32_t length() const { return length_; }
  char At(int32_t at) const { return text_[at]; }
  const char* From(int32_t at) const { return text_ + at; }

  // The offset just past the token at `at`.
  int32_t TokenEnd(int32_t at) const {
    if (at < length_ && text_[at] == '"') {
      // The search starts after the opening quote, so blanks and "=" inside the quotes do not end
      // the token. Without a closing quote the token takes the rest of the text.
      const void* closing = std::memchr(text_ + at + 1, '"', static_cast<size_t>(length_ - at - 1));
      return closing != nullptr ? static_cast<int32_t>(static_cast<const char*>(closing) - text_) + 1 : length_;
    }
    while (at < length_ && !IsSeparator(text_[at])) ++at;
    return at;
  }
  // The offset past the separators at `at`; *ended_with_equals tells whether
  // the last one skipped was "=".
  int32_t SkipSeparators(int32_t at, bool* ended_with_equals) const {
    *ended_with_equals = false;
    while (at < length_ && IsSeparator(text_[at])) *ended_with_equals = text_[at++] == '=';
    return at;
  }
  // The offset past one token and its separators.
  int32_t SkipToken(int32_t at, bool* ended_with_equals) const { return SkipSeparators(TokenEnd(at), ended_with_equals); }

  // The span of the token at `at`, without the quotes of a quoted one.
  THTMLSpan TokenSpan(int32_t at) const {
    const int32_t end = TokenEnd(at);
    if (text_[at] != '"') return {at, end};
    // At least two bytes are needed, or a lone quote at the end of the text would count as its own
    // closing quote.
    const bool closed = end - at >= 2 && text_[end - 1] == '"';
    return {at + 1, closed ? end - 1 : end};
  }

  bool SpanEquals(THTMLSpan span, const char* text) const {
    const size_t length = std::strlen(text);
    // Comparing lengths first makes this a whole-name match: "SRC" does not match "SRCSET".
    return span.Found() && static_cast<size_t>(span.Length()) == length &&
           platform::CompareNoCaseN(text_ + span.start, text, length) == 0;
  }

 private:
  const char* text_;
  int32_t length_;
};

// Whether an entity text (the bytes after "&") is one that decodes, and its byte.
bool DecodeEntity(const char* text, int32_t length, unsigned char* byte) {
  // These two are accepted in any case, so they are tested before the table, which would reject
  // "QUOT".
  if (length == 4 && platform::CompareNoCaseN(text, "quot", 4) == 0) {
    *byte = '"';
    return true;
  }
  if (length == 3 && platform::CompareNoCaseN(text, "amp", 3) == 0) {
    *byte = '&';
    return true;
  }
  const bool reference = length >= 2 && text[0] == '#';
  const unsigned char decoded = EntityChar(text, length);
  // No table entry has the code of "?", so for a text without "#" this result can only mean a
  // miss.
  if (!reference && decoded == '?') return false;  // no name of the table
  *byte = decoded != 0 ? decoded : '?';
  return true;
}

char* DecodedValueOf(THTMLElement element, const char* name, char* buffer, int32_t room) {
  // Set first, so that a tag without the attribute gives "". With no room nothing is written, not
  // even the NUL.
  if (room > 0) buffer[0] = '\0';
  const THTMLSpan found = FindAttribute(element, name);
  if (!found.Found()) return buffer;
  const THTMLSpan value = AttributeValueSpan(element, found);
  if (value.Found() && DecodeAttributeValue(element, value, buffer, room) == 0 && room > 0) buffer[0] = '\0';
  return buffer;
}

}  // namespace

THTMLSpan TagNameSpan(THTMLElement element) {
  const TagText text(element);
  int32_t start = 0;
  while (start < text.length() && text.At(start) == ' ') ++start;
  // The search runs from offset 0, not from start: " IMG" gives start 1 and end 0. NextAttribute
  // uses only the start, so the walk still begins at the name.
  const void* blank = std::memchr(text.From(0), ' ', static_cast<size_t>(text.length()));
  const int32_t end = blank != nullptr ? static_cast<int32_t>(static_cast<const char*>(blank) - text.From(0)) : text.length();
  return {start, end};
}

THTMLSpan NextAttribute(THTMLElement element, THTMLSpan span) {
  const TagText text(element);
  // Also catches the (-1, -1) of an earlier search that found nothing.
  if (span.start < 0 || span.start >= text.length()) return {};
  bool ended_with_equals = false;
  int32_t at = text.SkipToken(span.start, &ended_with_equals);
  // In IMG SRC="a b" ISMAP, the step from SRC at 4 reaches the quote at 8 after "=", skips the
  // value to 13 and the blank to 14, and returns ISMAP as 14 to 19. The quote test is needed for
  // SRC= "a", where the last separator is a blank. In SRC= a, with neither sign, the "a" is taken
  // as the next name.
  if (at < text.length() && (ended_with_equals || text.At(at) == '"')) at = text.SkipToken(at, &ended_with_equals);
  if (at >= text.length()) return {};
  int32_t end = at;
  while (end < text.length() && !IsSeparator(text.At(end))) ++end;
  return {at, end};
}

THTMLSpan AttributeValueSpan(THTMLElement element, THTMLSpan name) {
  const TagText text(element);
  if (name.start < 0 || name.start >= text.length()) return {};
  bool ended_with_equals = false;
  const int32_t at = text.SkipToken(name.start, &ended_with_equals);
  if (at >= text.length()) return {};
  return text.TokenSpan(at);
}

THTMLSpan AttachedValueSpan(THTMLElement element, THTMLSpan name) {
  const TagText text(element);
  if (name.start < 0 || name.start >= text.length()) return {};
  bool ended_with_equals = false;
  const int32_t at = text.SkipToken(name.start, &ended_with_equals);
  // This test is the difference from AttributeValueSpan: for NOWRAP in TD NOWRAP WIDTH=5 that one
  // returns WIDTH, this one nothing.
  if (at >= text.length() || !(ended_with_equals || text.At(at) == '"')) return {};
  return text.TokenSpan(at);
}

THTMLSpan FindAttribute(THTMLElement element, const char* name) {
  const TagText text(element);
  for (THTMLSpan span = NextAttribute(element, TagNameSpan(element)); span.Found(); span = NextAttribute(element, span)) {
    if (text.SpanEquals(span, name)) return span;
  }
  return {};
}

THTMLSpan FindAttributeWithValue(THTMLElement element, const char* name, const char* value) {
  const TagText text(element);
  for (THTMLSpan span = NextAttribute(element, TagNameSpan(element)); span.Found(); span = NextAttribute(element, span)) {
    // A matching name with another value does not end the search, so a repeated attribute is still
    // found by its later value.
    if (text.SpanEquals(span, name) && text.SpanEquals(AttributeValueSpan(element, span), value)) return span;
  }
  return {};
}

int CopySpan(THTMLElement element, THTMLSpan span, char* buffer, int32_t room) {
  const int32_t length = span.Length();
  // An equal length is refused too, because the NUL needs one more byte.
  if (length >= room) return 0;
  if (length > 0) std::memcpy(buffer, element.Text() + span.start, static_cast<size_t>(length));
  buffer[length] = '\0';
  return 1;
}

int DecodeAttributeValue(THTMLElement element, THTMLSpan span, char* buffer, int32_t room) {
  const int32_t length = span.Length();
  // This single check covers the whole walk: each step writes one byte and consumes at least one,
  // so the output plus its NUL fits in length + 1.
  if (room <= length) return 0;
  const char* value = element.Text() + (length > 0 ? span.start : 0);
  char* out = buffer;
  for (int32_t at = 0; at < length;) {
    const char c = value[at];
    // The count includes the "%" itself, so "%41" at the very end still decodes, to 4 * 16 + 1 =
    // 65, while "%4" is copied as it stands.
    if (c == '%' && length - at >= 3) {
      *out++ = static_cast<char>(ParseHexByte(value + at + 1, 2));
      at += 3;
      continue;
    }
    if (c == '&') {
      const int32_t start = at + 1;
      int32_t end = start;
      while (end < length && value[end] != ' ' && value[end] != ';') ++end;
      unsigned char byte;
      if (DecodeEntity(value + start, end - start, &byte)) {
        *out++ = static_cast<char>(byte);
        // Only a ";" is consumed. A blank that ended the entity stays in the value, whereas
        // DecodeEntities drops it.
        at = end < length && value[end] == ';' ? end + 1 : end;
        continue;
      }
    }
    *out++ = c;
    // After an "&" that starts no entity only that one byte is passed, so what follows is still
    // decoded: "&x%41" gives "&xA".
    ++at;
  }
  *out = '\0';
  return 1;
}

char* DecodedHref(THTMLElement element, char* buffer, int32_t room) { return DecodedValueOf(element, "HREF", buffer, room); }

char* DecodedSrc(THTMLElement element, char* buffer, int32_t room) { return DecodedValueOf(element, "SRC", buffer, room); }
