// Attribute values of HTML from mail, read as a browser reads them and
// written back in one form that a browser reads as exactly that text, so
// that what the sanitizer checked is what the browser sees.
#pragma once

#include <cstdint>
#include <string>

// The `length` bytes of a stored value (without its quotes) with character
// references decoded as a browser decodes them in an attribute: "&#" and
// decimal digits, or "&#x" and hexadecimal digits, with or without the
// ending ";", become the character's Windows-1252 byte (FindEntityChar);
// a name of the entity table followed by ";" becomes its byte. Any other
// "&" stays as it is. Every control byte (below 32, and 127) becomes a
// blank, or with `drop_controls` is left out (a browser drops tabs and line
// feeds from links).
std::string DecodeMailAttributeValue(const char* text, int32_t length, bool drop_controls);

// The decoded value as it is written between double quotes: every double
// quote, "&", "<", ">" and byte from 128 up as a character entity
// (EncodeEntities), so that a browser's decoding gives the decoded text.
std::string EncodeMailAttributeValue(std::string decoded);
