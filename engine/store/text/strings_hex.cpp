// Hexadecimal digits.
#include "engine/store/text/strings.h"

char HexDigit(int32_t value) {
  if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
  if (value >= 10 && value <= 15) return static_cast<char>('A' + value - 10);
  return '0';
}

int32_t HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Maps to upper case before subtracting: 'f' is 102 - 97 + 65 - 55 = 15.
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A' - 55;
  if (c >= 'A' && c <= 'Z') return c - 55;
  return 0;
}
