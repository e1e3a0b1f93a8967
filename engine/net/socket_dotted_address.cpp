/*
 * Converts between dotted text and four bytes. The first test is looser than the parser:
 * "1.2.3.4.5" looks dotted yet does not parse, which lets a caller refuse it instead of looking it
 * up as a name.
 */
#include "engine/net/socket_dotted_address.h"

#include <cstdio>
#include <cstring>

bool IsDottedAddress(const char* text) {
  if (text == nullptr) return false;
  int dots = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '.') {
      ++dots;
    } else if (*c < '0' || *c > '9') {
      return false;
    }
  }
  return dots >= 3;
}

bool ParseDottedAddress(const char* text, uint8_t address[4]) {
  if (text == nullptr) return false;
  uint8_t parsed[4];
  for (int part = 0; part < 4; ++part) {
    if (part > 0 && *text++ != '.') return false;
    if (*text < '0' || *text > '9') return false;
    unsigned value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
      value = value * 10 + static_cast<unsigned>(*text - '0');
      // Testing after each digit keeps value at 2559 or less, so a long run of digits cannot
      // overflow it.
      if (value > 255) return false;
    }
    parsed[part] = static_cast<uint8_t>(value);
  }
  if (*text != '\0') return false;
  std::memcpy(address, parsed, 4);
  return true;
}

void FormatDottedAddress(const uint8_t address[4], char* buffer, int32_t size) {
  if (size <= 0) return;
  if (size < 16) {
    buffer[0] = '\0';
    return;
  }
  std::snprintf(buffer, static_cast<std::size_t>(size), "%d.%d.%d.%d", address[0], address[1], address[2],
                address[3]);
}
