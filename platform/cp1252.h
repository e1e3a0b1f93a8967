// The Windows-1252 character set: the 8-bit text of the whole system.
#pragma once

namespace platform {

// The Unicode code point of a byte. The five bytes Windows-1252 leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the code point of the same
// value, as the platform's conversion does, so every byte round-trips.
char32_t Cp1252ToUnicode(unsigned char byte);

// The byte for a code point, or -1 when Windows-1252 has none.
int UnicodeToCp1252(char32_t code_point);

}  // namespace platform
