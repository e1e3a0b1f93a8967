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

// How far DecodeEntities reads: up to the first "?" (a link, whose query
// stays as it is), or the whole text (message text, tag values).
enum class EntityScope { kUpToQuery, kWholeText };

// Up to the end of the NUL-terminated text (or, by default, its first "?"):
// each "&" that starts an entity, whose name runs to the next ";", blank,
// "?" or the end, becomes the entity's byte (FindEntityChar), and the ";"
// or blank that ended the name goes with it. An "&" that starts neither a
// name of the table nor a numeric reference stays as it is, with what
// follows it ("Q&A session" and "Tom & Jerry" are not changed); a reference
// to the byte 0 gives "?". The walk goes on behind the new byte, so a "?"
// it produced stops nothing.
void DecodeEntities(char* text, EntityScope scope = EntityScope::kUpToQuery);
// The same on a string (read as NUL-terminated text), resized to the result.
void DecodeEntities(std::string& text, EntityScope scope = EntityScope::kUpToQuery);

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
