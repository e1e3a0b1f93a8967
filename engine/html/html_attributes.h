// Reading a start tag's attributes out of the tag element's text.
//
// The syntax, as read here: the tag name runs from the start of the text to
// the first blank; a token is a quoted string (from a double quote to the
// next one, both included, or to the end when none closes it) or a run of
// bytes up to the next blank or "="; after a token, any run of blanks and
// "=" signs is skipped. An attribute name is a token; its value, when it has
// one, is the token after it, without its quotes. A blank is character 32.
// Name comparisons ignore case.
//
// Every function reads only the element's text; none allocates or keeps
// state. Spans are html_span.h's.
#pragma once

#include <cstdint>

#include "engine/html/html_element.h"
#include "engine/html/html_span.h"

// The span of the tag's name: start = the number of leading blanks, end = the
// offset of the first blank (or the text's length). A text that begins with
// a blank therefore has an empty name span (end before start).
THTMLSpan TagNameSpan(THTMLElement element);

// The span of the name of the attribute after the one at `span` (give the
// tag's name span for the first attribute): one token and its separators are
// skipped from span.start; when that run of separators ended with "=", or
// the next byte is a double quote, a value follows and is skipped the same
// way; the next name runs up to a blank or "=". (-1, -1) when the text ends
// first.
THTMLSpan NextAttribute(THTMLElement element, THTMLSpan span);

// The span of the value after the attribute name at `name`: the token after
// the name's separators, whether or not "=" came before it, without its
// quotes. (-1, -1) when nothing but separators follows the name.
THTMLSpan AttributeValueSpan(THTMLElement element, THTMLSpan name);

// The value that the attribute name at `name` carries as NextAttribute sees
// it: the next token when the separators after the name ended with "=" or
// that token is quoted, else (-1, -1) (a bare name, such as ISMAP or
// NOWRAP, even when another attribute follows it).
THTMLSpan AttachedValueSpan(THTMLElement element, THTMLSpan name);

// The first attribute whose name has the same bytes as `name`, ignoring
// case; (-1, -1) when there is none.
THTMLSpan FindAttribute(THTMLElement element, const char* name);
// The same, and its value's bytes also equal `value`, ignoring case.
THTMLSpan FindAttributeWithValue(THTMLElement element, const char* name, const char* value);

// Copies the span's bytes and a NUL into buffer and returns 1; an empty span
// (or none) gives "". 0, and nothing written, when the span's length is room
// or more.
int CopySpan(THTMLElement element, THTMLSpan span, char* buffer, int32_t room);

// Decodes the value at `span` into buffer, NUL-terminated, and returns 1;
// 0 without writing when room is not more than the span's length (a decoded
// value is never longer than its text). In one walk over the value:
// - "&" starts an entity whose text runs to the next blank, ";" or the end:
//   "quot" and "amp" in any case, the names of the entity table (exact case)
//   and "#" with a decimal or "x" hexadecimal number become their byte
//   (EntityChar; a reference to 0 gives "?"), and a ";" that ended the text
//   goes with it. An "&" that starts no known entity stays as it is, as it
//   does in a browser ("a.cgi?x=1&y=2").
// - "%" and two more bytes become the byte those give as hexadecimal digits
//   (ParseHexByte); a "%" with fewer than two bytes after it stays.
// - every other byte is copied.
// A byte that decoding produced is never decoded again ("&#37;41" gives
// "%41"). So every value that EncodeEntities or EncodeURL writes reads back
// to the text they were given.
int DecodeAttributeValue(THTMLElement element, THTMLSpan span, char* buffer, int32_t room);

// The decoded value of the tag's HREF or SRC attribute into buffer; "" when
// the tag has none (or the value does not fit). Returns buffer.
char* DecodedHref(THTMLElement element, char* buffer, int32_t room);
char* DecodedSrc(THTMLElement element, char* buffer, int32_t room);
