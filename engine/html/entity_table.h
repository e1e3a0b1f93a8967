// The character entities this system reads and writes, and the byte of an
// entity text. Text is 8-bit Windows-1252.
#pragma once

#include <cstdint>

struct THTMLEntity {
  const char* name;
  unsigned char code;
};

// 100 entries: "lt", "gt", "amp", "quot", then the HTML 3.2 names of the
// Latin-1 codes 160 to 255, each code once.
extern const THTMLEntity kEntities[100];

// The entity name of a byte (the first entry with that code), or null when
// it has none. The name is static text.
const char* EntityName(unsigned char code);

// The byte for an entity text: the `length` bytes after "&", without the
// ending ";", or -1 when the text is neither a name of the table nor a
// numeric reference. In order:
// - a name of the table, compared exactly (case counts: "auml" and "Auml"
//   differ): its code;
// - "#" and decimal digits, or "#x" (or "#X") and hexadecimal digits: the
//   Unicode code point's Windows-1252 byte: a code point up to 255 is that
//   byte (128-159 read as the Windows-1252 characters, as browsers read
//   them), a larger one is the byte that stands for it, or "?" when the
//   character set has none;
// - "#" and hexadecimal digits (the old form, as in "#E9"): the low 8 bits
//   of their value;
// - anything else, "#" alone included: -1.
// A reference to the byte 0 gives "?", so a decoded text never ends early.
int FindEntityChar(const char* text, int32_t length);

// FindEntityChar, with "?" for a text that is no entity.
unsigned char EntityChar(const char* text, int32_t length);
