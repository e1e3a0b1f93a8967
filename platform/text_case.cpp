/*
 * Compares texts byte by byte after folding both sides through a fixed mapping that does not
 * depend on the locale.
 */
#include "platform/text_case.h"

namespace platform {

unsigned char FoldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;  // S with caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z with caron
    case 0x9F: return 0xFF;  // Y with diaeresis
    default: return c;
  }
}

int CompareNoCaseN(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
    const unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
    // Both bytes are equal here, so a zero means both texts end together.
    if (x == 0) return 0;
  }
  return 0;
}

// The largest size_t serves as no limit; the terminator ends the loop.
int CompareNoCase(const char* a, const char* b) { return CompareNoCaseN(a, b, static_cast<std::size_t>(-1)); }

}  // namespace platform
