// Dotted IPv4 text ("10.0.0.1") and its four bytes.
#pragma once

#include <array>
#include <cstdint>

// True when the text holds at least three '.' and nothing but '.' and the
// digits 0-9. A null text is not dotted.
bool IsDottedAddress(const char* text);

// The four bytes of a text that IsDottedAddress accepted: each '.'-separated
// part is read as decimal digits and its low 8 bits kept (300 gives 44);
// missing parts are 0 and a fifth part is ignored. No other character is
// checked.
std::array<uint8_t, 4> ParseDottedAddress(const char* text);

// Writes "a.b.c.d" into the buffer when it holds at least 16 characters;
// a smaller buffer gets the empty text (a buffer of size 0 is left alone).
void FormatDottedAddress(const uint8_t address[4], char* buffer, int32_t size);
