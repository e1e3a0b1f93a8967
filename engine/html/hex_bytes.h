// Two hexadecimal digits per byte, as the escapes write and read them.
#pragma once

#include <array>
#include <cstdint>

#include "engine/store/text/strings.h"

// The two upper-case digits of a byte, the high one first.
inline std::array<char, 2> HexByte(unsigned char value) { return {HexDigit(value >> 4), HexDigit(value & 0x0F)}; }

// The byte that `count` digits give, each as HexValue reads it (a later
// letter counts more than 15, other bytes nothing), keeping the low 8 bits.
inline unsigned char ParseHexByte(const char* digits, int32_t count) {
  uint32_t value = 0;
  for (int32_t i = 0; i < count; ++i) value = value * 16 + static_cast<uint32_t>(HexValue(digits[i]));
  return static_cast<unsigned char>(value);
}
