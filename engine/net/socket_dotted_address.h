// Dotted IPv4 text ("10.0.0.1") and its four bytes.
#pragma once

#include <cstdint>

// True when the text holds at least three '.' and nothing but '.' and the
// digits 0-9. A null text is not dotted.
bool IsDottedAddress(const char* text);

// Reads exactly four decimal parts of 0-255 separated by '.' into the four
// bytes, leading zeros allowed ("010" is 10). Anything else ("300.1.2.3",
// "1.2.3.4.5", "1..2.3", null) is not an address: false, bytes unchanged.
// Refusing rather than keeping the low bits of a part means a mistyped
// server is never reached at some other host.
bool ParseDottedAddress(const char* text, uint8_t address[4]);

// Writes "a.b.c.d" into the buffer when it holds at least 16 characters;
// a smaller buffer gets the empty text (a buffer of size 0 is left alone).
void FormatDottedAddress(const uint8_t address[4], char* buffer, int32_t size);
