// Escaping of text for HTML pages and links, and back. Text is 8-bit
// Windows-1252. The encoders write into the string they are given, which
// grows as needed; the decoders work in place (they only shrink the text).
// None keeps state; any thread may call them.
#pragma once

#include <string>

// Writes every double quote, "&", "<", ">" and every byte from 128 up as
// "&name;" (entity_table.h), or, for the bytes 128-159 that have no name, as
// the decimal reference of the character's Unicode code point (0x96 becomes
// "&#8211;"). Nothing else changes; the whole text is processed.
void EncodeEntities(std::string& text);

// Up to the end of the NUL-terminated text or its first "?": each "&" starts
// an entity whose name runs to the next ";", blank, "?" or the end; the "&"
// and the name become the entity's byte (EntityChar), and the ";" or blank
// that ended the name goes with it. The walk goes on behind the new byte, so
// a "?" it produced stops nothing, while a byte 0 (from "&#" alone) ends the
// text there. The part from the first "?" on is not changed.
void DecodeEntities(char* text);
// The same on a string (read as NUL-terminated text), resized to the result.
void DecodeEntities(std::string& text);

// Up to the first "?": every blank, "#", "%" and byte from 128 up becomes
// "%" and two upper-case hexadecimal digits. The "?" and everything behind it
// (a query) stay as they are, except that double and single quotes, "<" and
// ">" are escaped in the whole text: an escaped URL never ends the quoted
// attribute or the tag it is written into.
void EncodeURL(std::string& text);

// Up to the end of the NUL-terminated text or its first "?": every "%"
// followed by at least two more bytes before that point becomes the byte
// that those two give as hexadecimal digits (ParseHexByte); a "%" with fewer
// stays. The part from the first "?" on is not changed.
void DecodeURL(char* text);
void DecodeURL(std::string& text);
